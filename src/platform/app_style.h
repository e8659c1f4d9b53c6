#pragma once

// Style sheets made of the palette's roles (app_palette.h). A sheet names its colours as "@role", or
// "@role/alpha" for the role at an alpha of 0..255:
//     AppStyle::sheet(u"QPushButton { color: @text; border: 1px solid @accent/120; }")
// and the pieces that recur across screens have a function of their own.

#include <QColor>
#include <QString>
#include <QStringView>

namespace velkor {

struct AppStyle {
    // `pattern` with each "@role" and "@role/alpha" replaced by its colour. A name that is no role is a
    // mistake of the caller: it stops a debug build and stays as written otherwise.
    static QString sheet(QStringView pattern);

    // "color: #rrggbb;", the whole sheet of a label in one colour.
    static QString textColour(const QColor &colour);
    // The rounded panel of the cards and dialogs, for the frame named `objectName`.
    static QString cardFrame(QStringView objectName, int radius = 12);
    // The filled gold button of a main action ("ZAPISZ", "DODAJ", "KALIBRUJ"), brighter when hovered and grey when
    // disabled. `radius` and `padding` fit it to its place; an empty `padding` keeps the button's own.
    static QString mainActionButton(int radius = 0, QStringView padding = u"8px 18px");
    // The plain text button of a dialog's or panel's secondary action ("ANULUJ", "Przerwij"): no fill and no edge,
    // its caption in the light gold the plain widgets take for their highlight. `more` is added to its
    // declarations (a padding, a weight).
    static QString textButton(QStringView more = u"padding: 8px 12px;");
    // The outlined button beside a main action ("SPRAWDŹ ZAPISANY PROFIL"): no fill, a one-pixel control outline
    // and the text button's gold caption.
    static QString outlinedButton(int radius = 6, QStringView padding = u"10px 18px");
    // The plain check box of a panel ("Korekcja obiektywu szerokokątnego"): a small outlined square, filled with the
    // text button's light gold while checked. `more` is added to the box's declarations (a colour, a spacing).
    static QString checkBox(QStringView more = u"spacing: 8px;");
    // The dark, white-edged button laid over a stage or the training centre's pictures, for the buttons that
    // `selector` picks ("QPushButton"); `more` is added to its declarations.
    static QString hudButton(QStringView selector, QStringView more = {});
};

} // namespace velkor
