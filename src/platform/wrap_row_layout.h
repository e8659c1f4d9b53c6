#pragma once

// A layout whose items stand side by side at their size hints and move to the next line when the row is full
// (chips, tiles, buttons). Its height follows its width.

#include <QLayout>
#include <QList>

namespace velkor {

class WrapRowLayout : public QLayout {
public:
    explicit WrapRowLayout(int spacing, QWidget *parent = nullptr);
    ~WrapRowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
};

} // namespace velkor
