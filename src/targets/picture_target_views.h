#pragma once

// Target views that show a picture: the image targets (people, vehicles, boars), a custom image chosen by the
// user and the TS-9 sheet. A picture that cannot be read never fails the view: an asset leaves the box empty, a
// custom image shows a broken-image symbol, and the TS-9 sheet is drawn by hand instead.

#include "targets/target_box_view.h"
#include "targets/target_kind_painting.h"
#include "targets/target_picture_cache.h"
#include "targets/target_type_definition.h"

#include <QImage>
#include <QString>

#include <optional>

namespace velkor {

// The bundled picture of a picture kind (people, vehicles, boars) fitted whole and centred into the kind's box.
// Each view decodes its picture once, when it is made.
class VehicleImageTarget : public TargetBoxView {
    Q_OBJECT
public:
    explicit VehicleImageTarget(TargetKind kind, QWidget *parent = nullptr);
    QString asset() const;
    bool hasPicture() const { return m_hasPicture; }

protected:
    void paintBox(QPainter &painter, QSizeF box) override;

private:
    TargetTypeDefinition m_type;
    TargetPictureCache m_pictures;
    bool m_hasPicture = false;
};

// A boar picture in a 420 × 238 box.
class BoarTarget : public VehicleImageTarget {
    Q_OBJECT
public:
    explicit BoarTarget(TargetKind kind, QWidget *parent = nullptr);
};

// The user's picture at a file path, fitted into 320 × 240. Without a path the box is an empty 220 × 220.
class CustomImageTarget : public TargetBoxView {
    Q_OBJECT
public:
    explicit CustomImageTarget(std::optional<QString> path, QWidget *parent = nullptr);
    const QString &path() const { return m_path; } // trimmed
    bool hasPicture() const { return m_hasPicture; }
    // A path was given but its picture cannot be read.
    bool showsBrokenImage() const { return !m_path.isEmpty() && !m_hasPicture; }

    static constexpr double brokenImageSymbolSize = velkor::brokenImageSymbolSize;

protected:
    void paintBox(QPainter &painter, QSizeF box) override;

private:
    QString m_path;
    TargetTypeDefinition m_type;
    TargetPictureCache m_pictures;
    bool m_hasPicture = false;
};

// The TS-9 sheet picture, stretched to 255 × 300, warmed by a paper tint and lifted by a soft drop shadow.
class Ts9FrancuzTarget : public TargetBoxView {
    Q_OBJECT
public:
    static constexpr auto pictureAsset = ts9SheetAsset;

    // `asset` replaces the sheet picture (tests).
    explicit Ts9FrancuzTarget(QWidget *parent = nullptr, const QString &asset = QString::fromLatin1(pictureAsset));
    bool usesFallback() const { return m_usesFallback; }

protected:
    void paintBox(QPainter &painter, QSizeF box) override;

private:
    TargetPictureCache m_pictures; // the sheet, its tinted copy and its shadow, made once
    bool m_usesFallback = true;
};

} // namespace velkor
