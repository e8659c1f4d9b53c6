#pragma once

// A label of one or more plain lines that stands over a moving scene without a backing: each line is drawn with
// dark copies of itself beneath it (training/shadowed_text.h), so the scene shows everywhere but right around the
// glyphs. Its colour and font come from its style sheet as a plain label's do.

#include "training/shadowed_text.h"

#include <QLabel>
#include <QPointF>
#include <QRect>
#include <QStringList>

#include <vector>

namespace velkor {

class ShadowedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ShadowedLabel(TextShadows shadows, QWidget *parent = nullptr);

    // Where the glyphs' ink of each shown line lies, in the label's coordinates, without the shadows.
    std::vector<QRect> inkRects() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The baseline's start of each shown line.
    std::vector<QPointF> baselines(const QStringList &lines) const;

    TextShadows m_shadows;
    std::vector<ShadowedText> m_lines;
};

} // namespace velkor
