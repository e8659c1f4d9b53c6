#pragma once

// A label that shows a Polish literal in the current language and switches by itself when the language changes,
// without being recreated. Font, colour and alignment are set as on any QLabel; overflow and a line limit are
// added here.
//
//     auto *title = new TrText(QStringLiteral("Zamknij"), parent);
//     title->setOverflow(TextOverflow::ellipsis);
//     title->setMaxLines(1);

#include <QLabel>
#include <QString>

namespace velkor {

enum class TextOverflow {
    clip,     // cut off at the edge
    ellipsis, // the last shown line ends in "…"
};

class TrText : public QLabel {
    Q_OBJECT

public:
    explicit TrText(const QString &literal, QWidget *parent = nullptr);

    // The Polish literal (not the shown text, which text() returns).
    const QString &literal() const { return m_literal; }
    void setLiteral(const QString &literal);

    TextOverflow overflow() const { return m_overflow; }
    void setOverflow(TextOverflow overflow);
    // At most this many lines are shown; 0 means no limit.
    int maxLines() const { return m_maxLines; }
    void setMaxLines(int lines);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    bool paintsItself() const { return m_overflow == TextOverflow::ellipsis || m_maxLines > 0; }
    int limitHeight(int height) const;

    QString m_literal;
    TextOverflow m_overflow = TextOverflow::clip;
    int m_maxLines = 0;
};

} // namespace velkor
