#pragma once

// Shapes of the paper and steel targets and the scoring of a shot on them. Each style is laid out in its own design
// box (the TS-9 zones alone in coordinates normalised to the box); a shot arrives normalised to the target's box,
// origin top left, y down. The painter draws the same paths, so every path here is in design units.
//
// Scoring keeps its hot path free of allocation: the polygons are fixed arrays, circles and the plate are tested
// analytically, and the TS-9 paths are built once and only read afterwards.

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>
#include <QString>

#include <array>
#include <span>

namespace velkor {

enum class PaperTargetStyle { ipsc, idpa, precision, ts2, ts9, plate, gong };

// "PaperTargetStyle.ipsc" and so on.
QString paperTargetStyleText(PaperTargetStyle style);

struct GeometryScore {
    bool hit = false;
    QString name;
    int points = 0;

    bool operator==(const GeometryScore &) const = default;
};

class TargetGeometry {
public:
    // Design-unit corners of the polygons, clockwise on screen (y down), so that a positive inset moves inwards.
    static constexpr std::array<QPointF, 8> ipscOctagon{{
        {150, 0}, {300, 0}, {450, 190}, {450, 380}, {300, 570}, {150, 570}, {0, 380}, {0, 190}}};
    static constexpr std::array<QPointF, 8> ipscAZoneCorners{{
        {200, 25}, {250, 25}, {300, 190}, {300, 275}, {250, 350}, {200, 350}, {150, 275}, {150, 190}}};
    static constexpr std::array<QPointF, 8> ipscCZoneCorners{{
        {150, 0}, {300, 0}, {375, 190}, {375, 335}, {275, 450}, {175, 450}, {75, 335}, {75, 190}}};
    static constexpr std::array<QPointF, 12> idpaPerimeter{{
        {6.0625, 0.375}, {12.0625, 0.375}, {12.0625, 6.375}, {15.75, 6.375}, {17.75, 9.375}, {17.75, 25.375},
        {14.75, 30.375}, {3.375, 30.375}, {0.375, 25.375}, {0.375, 9.375}, {2.375, 6.375}, {6.0625, 6.375}}};
    static constexpr std::array<QPointF, 8> idpaMinusOneCorners{{
        {6.0625, 6.375}, {12.0625, 6.375}, {15.0625, 9.375}, {15.0625, 19.375}, {12.0625, 24.375},
        {6.0625, 24.375}, {3.0625, 19.375}, {3.0625, 9.375}}};

    static constexpr double ipscScoringInset = 5.0;
    static constexpr double idpaGrowth = 0.375;
    static constexpr double idpaNeckY = 6.375;
    static constexpr QPointF idpaHeadCentre{9.0625, 3.375};
    static constexpr double idpaHeadDiameter = 4.0;
    static constexpr QPointF idpaBodyCentre{9.0625, 13.375};
    static constexpr double idpaBodyDiameter = 8.0;
    static constexpr double ringUnit = 250.0;
    static constexpr double plateLeft = 34, plateTop = 0, plateRight = 136, plateBottom = 195, plateCornerRadius = 8;
    static constexpr QPointF gongCentre{105, 145};
    static constexpr double gongUnitsPerInch = 2.0 * 59.0 / 8.0;

    explicit TargetGeometry(PaperTargetStyle style, double gongDiameterInches = 8.0);

    PaperTargetStyle style() const { return m_style; }
    double gongDiameterInches() const { return m_gongDiameterInches; }

    // The design box of the style.
    QSizeF size() const;
    static QSizeF size(PaperTargetStyle style);

    // The drawn outline: what the target's body covers.
    QPainterPath outline() const;
    // The outline a shot must be inside to score; the cardboard margin of IPSC and IDPA lies outside it.
    QPainterPath scoringOutline() const;

    static QPainterPath idpaHead();
    static QPainterPath idpaBody();
    static QPainterPath idpaMinusOneZone();
    static QPainterPath ipscAZone();
    static QPainterPath ipscCZone();

    // TS-9 zones, normalised to the box.
    static QPainterPath ts9Body();
    static QPainterPath ts9Five();
    static QPainterPath ts9Three();
    static QPainterPath ts9Two();
    static QPainterPath ts9Zero();

    // The closed polygon through `points` in order.
    static QPainterPath polygon(std::span<const QPointF> points);
    // The closed polygon whose edges are those of `points` each moved by `distance` along its normal (mitred
    // corners); for clockwise corners a positive distance shrinks the polygon.
    static QPainterPath insetPolygon(std::span<const QPointF> points, double distance);
    static QPolygonF insetCorners(std::span<const QPointF> points, double distance);

    // The design-unit point of a point normalised to the box.
    QPointF point(QPointF normalised) const;

    // Non-zero winding hit test that also accepts a point within 1e-7 path units of the path, so that a point
    // exactly on an edge counts as inside. Non-finite points are never inside.
    static bool contains(const QPainterPath &path, QPointF point);

    // Whether a design-unit point lies on the drawn outline, with the tolerance of `contains`.
    bool outlineContains(QPointF designPoint) const;

    // The ring, 10 down to 1, of a distance from the centre divided by the ring unit; 0 off the face.
    static int ringScore(double relativeRadius);

    GeometryScore score(QPointF normalised) const;

private:
    bool scoringOutlineContains(QPointF designPoint) const;
    double gongRadius() const { return m_gongDiameterInches * gongUnitsPerInch / 2.0; }

    PaperTargetStyle m_style;
    double m_gongDiameterInches;
};

} // namespace velkor
