#pragma once

// Target views that show a picture: the image targets (people, vehicles, boars), a custom image chosen by the
// user and the TS-9 sheet. A picture that cannot be read never fails the view: an asset leaves the box empty, a
// custom image shows a broken-image symbol, and the TS-9 sheet is drawn by hand instead.

#include "targets/target_box_view.h"

#include <QImage>
#include <QString>

#include <optional>

namespace velkor {

// An asset picture fitted whole and centred into a box of the given size.
class VehicleImageTarget : public TargetBoxView {
    Q_OBJECT
public:
    VehicleImageTarget(QString asset, double width, double height, QWidget *parent = nullptr);
    const QString &asset() const { return m_asset; }
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintBox(QPainter &painter, QSizeF box) override;

private:
    QString m_asset;
    QImage m_picture;
};

// A boar picture in a 420 × 238 box.
class BoarTarget : public VehicleImageTarget {
    Q_OBJECT
public:
    explicit BoarTarget(QString asset, QWidget *parent = nullptr);
};

// The user's picture at a file path, fitted into 320 × 240. Without a path the box is an empty 220 × 220.
class CustomImageTarget : public TargetBoxView {
    Q_OBJECT
public:
    explicit CustomImageTarget(std::optional<QString> path, QWidget *parent = nullptr);
    const QString &path() const { return m_path; } // trimmed
    bool hasPicture() const { return !m_picture.isNull(); }
    // A path was given but its picture cannot be read.
    bool showsBrokenImage() const { return !m_path.isEmpty() && m_picture.isNull(); }

    static constexpr double brokenImageSymbolSize = 48;

protected:
    void paintBox(QPainter &painter, QSizeF box) override;

private:
    QString m_path;
    QImage m_picture;
};

// The TS-9 sheet picture, stretched to 255 × 300, warmed by a paper tint and lifted by a soft drop shadow.
class Ts9FrancuzTarget : public TargetBoxView {
    Q_OBJECT
public:
    static constexpr auto pictureAsset = "assets/images/targets/ts9-francuz.png";

    // `asset` replaces the sheet picture (tests).
    explicit Ts9FrancuzTarget(QWidget *parent = nullptr, const QString &asset = QString::fromLatin1(pictureAsset));
    bool usesFallback() const { return m_picture.isNull(); }

protected:
    void paintBox(QPainter &painter, QSizeF box) override;

private:
    QImage m_picture; // tinted
    QImage m_shadow;  // black, blurred, covering m_shadowRect of the box
    QRectF m_shadowRect;
};

// The broken-image symbol of a picture that cannot be read: a framed picture torn across.
void paintBrokenImageSymbol(QPainter &painter, QRectF rect, QColor colour);

} // namespace velkor
