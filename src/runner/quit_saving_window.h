#pragma once

// What the program shows after its window has closed while a long write still runs (a long history on a slow
// disk): that it is saving and ends by itself once done. The runs are already safe in the history's journal; the
// window only says why the program has not ended yet.

#include <QWidget>

namespace velkor {

class QuitSavingWindow : public QWidget {
    Q_OBJECT

public:
    // Polish source text, shown in the selected language.
    static inline const QString text =
        QStringLiteral("Zapisywanie wyników… Velkor zamknie się sam, gdy skończy.");

    explicit QuitSavingWindow(QWidget *parent = nullptr);
};

} // namespace velkor
