#pragma once

// What the walker sheets of walker_pictures.cpp share with other walker pictures: the 4 × 4 walk-cycle layout,
// the person walking towards the viewer with the city walkers' look, and the person walking to the right that the
// parking and journey side sheets draw.

#include "asset_recipe.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

namespace velkor::forge {

// Draws one frame of a walk into `cell` at walk phase `phase` (radians, one stride pair per turn).
using CellDrawing = std::function<void(QPainter &p, QRectF cell, double phase)>;

// Sixteen frames of one walk cycle, row by row, each clipped a little inside its cell, so every cell corner stays
// transparent.
Drawing walkCycle(CellDrawing drawCell);
// The picture a walk cycle fills: cells of 256 × 512.
inline constexpr QSize sheetPixels(1024, 2048);

// Where the feet of a figure stand in `cell`, `x` across it (0..1), near its bottom edge.
QPointF feetAt(QRectF cell, double x);

// The city's armed man (cap, dark clothes, pistol held low), standing, `height` pixels tall, facing the viewer.
void drawArmedStander(QPainter &p, QPointF feet, double height);

enum class Carry { nothing, pistol, knife, briefcase, cane, leash, hand };

// How a person walking towards the viewer looks. The work clothes (a hard hat, a high-visibility vest, a parcel
// carried in front) are left out while their colours are invalid or `parcel` is false.
struct Look {
    QColor skin = QColor(214, 170, 136);
    QColor hair = QColor(70, 50, 36);
    QColor top = QColor(90, 110, 140);
    QColor trousers = QColor(54, 62, 80);
    QColor shoes = QColor(40, 36, 34);
    QColor helmet;
    QColor vest;
    double build = 1.0; // shoulder width factor
    bool skirt = false;
    bool longHair = false;
    bool grey = false;
    bool cap = false;
    bool hood = false;
    bool tie = false;
    bool backpack = false;
    bool stoop = false;
    bool parcel = false;
    Carry rightHand = Carry::nothing; // the hand on the picture's left
    Carry leftHand = Carry::nothing;
};

// Where one figure's hands ended, for leashes and held hands.
struct Hands {
    QPointF right;
    QPointF left;
};

// One person walking towards the viewer with their feet centred on `feet`, `H` pixels tall, at walk phase
// `phase` (radians, one stride pair per turn).
Hands drawPerson(QPainter &p, QPointF feet, double H, double phase, const Look &look);

// How a person walking to the right looks; `armed` raises the near hand forward with a pistol.
struct SideLook {
    QColor skin = QColor(214, 170, 136);
    QColor hair = QColor(60, 44, 32);
    QColor top = QColor(90, 110, 140);
    QColor trousers = QColor(54, 62, 80);
    QColor shoes = QColor(40, 36, 34);
    QColor helmet;
    QColor vest;
    bool skirt = false;
    bool longHair = false;
    bool bag = false;
    bool armed = false;
};

// One person walking to the right, the feet's line at `feet.y()` and the hips above `feet.x()`, `H` pixels tall,
// at walk phase `phase` (radians, one stride pair per turn).
void drawSideWalker(QPainter &p, QPointF feet, double H, double phase, const SideLook &look);

} // namespace velkor::forge
