#pragma once

// The stage's background picture, scaled to fill the view. A background file that cannot be read shows a dark
// panel that says so; a missing asset leaves the view empty.

#include "targets/stage_background.h"
#include "targets/target_picture.h"

#include <QImage>
#include <QWidget>

namespace velkor {

class StageBackgroundImage : public QWidget {
    Q_OBJECT

public:
    StageBackgroundImage(StageBackground background, PictureFit fit = PictureFit::cover, QWidget *parent = nullptr);

    const StageBackground &background() const { return m_background; }
    PictureFit fit() const { return m_fit; }
    bool hasPicture() const { return !m_picture.isNull(); }
    // A file background whose picture cannot be read.
    bool showsMissingFile() const { return !m_background.isAsset && m_picture.isNull(); }

    static QString missingFileLiteral() { return QStringLiteral("Brak pliku tła"); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StageBackground m_background;
    PictureFit m_fit;
    QImage m_picture;
};

} // namespace velkor
