#pragma once

// A label of one or more plain lines that stands over a moving scene without a backing: each line is drawn with
// dark copies of itself beneath it (training/shadowed_text.h), so the scene shows everywhere but right around the
// glyphs. Its colour and font come from its style sheet as a plain label's do.

#include "training/shadowed_text.h"

#include <QFont>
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

    // The advance of each line, kept with the font and lines it was measured for: the label is painted on every
    // frame of a scene while its text rarely changes, and measuring shapes the text again.
    double advance(const QStringList &lines, qsizetype line) const;

    TextShadows m_shadows;
    std::vector<ShadowedText> m_lines;
    mutable QFont m_measuredFont;
    mutable QStringList m_measuredLines;
    mutable std::vector<double> m_advances;
};

} // namespace velkor
