#pragma once

// A small picture of a stage background at a fixed size, covering its box. The saved stages list shows one per
// stage and is rebuilt on every home update, so each (picture, size) is decoded and scaled once per process and
// painted from that copy; a file that cannot be read shows a dark box.

#include "targets/stage_background.h"

#include <QImage>
#include <QSize>
#include <QWidget>

namespace velkor {

class StageThumbnailView : public QWidget {
    Q_OBJECT

public:
    StageThumbnailView(const StageBackground &background, QSize size, QWidget *parent = nullptr);

    const QImage &picture() const { return m_picture; }

    // The background decoded straight to `size` (scaled to cover it, centre cropped); null when unreadable.
    static QImage thumbnail(const StageBackground &background, QSize size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

} // namespace velkor
