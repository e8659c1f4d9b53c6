#pragma once

// What the custom target editor holds while it is open, and everything it does that is not drawing widgets: the
// zone list in priority order, the drawing of a new or redrawn zone, moving the selected zone, trying a point on the
// picture, the texts of the selected zone's fields and of the outside-points field, and the save check that turns
// the zones into a new picture target type. Points are normalised to the picture: (0, 0) top-left, (1, 1)
// bottom-right.

#include "targets/custom_target_rules.h"
#include "targets/target_alpha_mask.h"
#include "targets/target_type_definition.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace velkor {

class CustomTargetEditorModel {
public:
    static constexpr int maxZones = 64;
    static constexpr int maxPolygonPoints = 32;
    static constexpr int maxNameLength = 160;
    static constexpr int maxZoneNameLength = 80;
    static constexpr int maxHits = 20;
    static constexpr int minPoints = -1000;
    static constexpr int maxPoints = 1000;
    // A dragged rectangle narrower or lower than this is taken for a slip and not made into a zone.
    static constexpr double minDragExtent = 0.005;

    static const QString zoneNameInvalidText;
    static const QString zonePointsInvalidText;
    static const QString outsidePointsInvalidText;
    static const QString nameOrPictureMissingText;
    static const QString pictureUnreadableText;

    explicit CustomTargetEditorModel(TargetTypeDefinition definition);

    const TargetTypeDefinition &definition() const { return m_definition; }

    // ---- the state, read by the dialog -------------------------------------------------------------------------
    const QString &name() const { return m_name; }
    const QList<CustomTargetZone> &zones() const { return m_zones; }
    std::optional<int> outsidePoints() const { return m_outsidePoints; }
    CustomHitAction action() const { return m_action; }
    int hits() const { return m_hits; }
    int selectedZone() const { return m_selectedZone; }
    int revision() const { return m_revision; }
    CustomZoneShape shape() const { return m_shape; }
    const TargetAlphaMask *mask() const { return m_mask; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QString> &previewText() const { return m_previewText; }
    bool drawing() const { return m_drawing; }
    std::optional<int> redrawIndex() const { return m_redrawIndex; }
    std::optional<QPointF> dragStart() const { return m_dragStart; }
    std::optional<QPointF> dragCurrent() const { return m_dragCurrent; }
    std::optional<QPointF> moveAnchor() const { return m_moveAnchor; }
    const QList<QPointF> &polygon() const { return m_polygon; }

    // The texts of the selected zone's name and points fields and of the outside-points field. They are filled
    // afresh from the zone when it is selected, redrawn, moved in the list or given a role; typing changes them
    // alone, and stores a value only when it is one.
    const QString &zoneNameText() const { return m_zoneNameText; }
    const QString &zonePointsText() const { return m_zonePointsText; }
    const QString &outsidePointsText() const { return m_outsidePointsText; }
    // Raised whenever the field texts above were filled afresh, so that a view knows to put them in its fields.
    int fieldFill() const { return m_fieldFill; }
    // The texts of the last save's failed field checks; cleared when another zone is selected.
    const std::optional<QString> &zoneNameError() const { return m_zoneNameError; }
    const std::optional<QString> &zonePointsError() const { return m_zonePointsError; }
    const std::optional<QString> &outsidePointsError() const { return m_outsidePointsError; }

    // ---- derived --------------------------------------------------------------------------------------------------
    bool canAddZone() const { return m_zones.size() < maxZones && m_mask; }
    bool canRedraw() const { return selected() && !m_drawing; }
    bool drawingPolygon() const { return m_drawing && m_shape == CustomZoneShape::polygon; }
    bool canClosePolygon() const { return drawingPolygon() && m_polygon.size() >= 3; }
    // Points are asked for on score and no-shoot zones only.
    bool selectedZoneHasPoints() const;
    QString hintText() const;
    // The zone being dragged out, shown before it is made.
    std::optional<CustomTargetZone> provisionalZone() const;
    const CustomTargetZone *selected() const;

    static QString roleText(CustomZoneRole role); // "Punktowana", "No-shoot", "Przeszkoda"
    static int defaultPoints(CustomZoneRole role);
    // "1. Strefa 1" and "Punktowana • 5 pkt" of the zone list.
    static QString zoneTitle(int index, const CustomTargetZone &zone);
    static QString zoneSubtitle(const CustomTargetZone &zone);
    // An integer in -1000..1000, or none.
    static std::optional<int> parsePoints(const QString &text);

    // ---- the picture ------------------------------------------------------------------------------------------
    // The picture's mask, looked up in the mask cache once its load has finished; null keeps it unset.
    void setMask(const TargetAlphaMask *mask) { m_mask = mask; }
    void pictureFailed() { m_error = pictureUnreadableText; }

    // ---- naming the type and the rules ------------------------------------------------------------------------
    void setName(const QString &name) { m_name = name; }
    // On: a hit outside every zone is a miss; off: it is worth 0 points until the field says otherwise.
    void setOutsideMiss(bool on);
    void setOutsidePointsText(const QString &text);
    void setAction(CustomHitAction action) { m_action = action; }
    void setHits(int hits);

    // ---- the zone list ------------------------------------------------------------------------------------------
    void selectZone(int index);
    // One place towards the start (up) or the end of the list; the moved zone is selected.
    void moveZoneUp(int index);
    void moveZoneDown(int index);
    void removeSelectedZone();
    void setZoneNameText(const QString &text);
    // Points become the role's default.
    void setZoneRole(CustomZoneRole role);
    void setZonePointsText(const QString &text);
    // Puts `zone` in place of the selected one.
    void edit(const CustomTargetZone &zone);

    // ---- drawing ------------------------------------------------------------------------------------------------
    void chooseShape(CustomZoneShape shape);
    // Enters drawing mode; a redraw replaces the selected zone with what is drawn, keeping its name, role and points.
    void begin(bool redraw = false);
    void cancelDrawing();
    // A zone of the current shape: the redrawn zone's name, role and points, or the next "Strefa N" scoring 5.
    CustomTargetZone newZone(const CustomZoneBounds &bounds, const QList<QPointF> &vertices = {}) const;
    // Stores a drawn zone (appended, or in the redrawn zone's place) and selects it; drawing mode ends.
    void finish(const CustomTargetZone &zone);
    void closePolygon();

    // ---- pointer input on the picture -----------------------------------------------------------------------
    // A press: a polygon corner while drawing a polygon, a test of the point while not drawing.
    void press(QPointF point);
    // A drag: drags out a rectangle or ellipse while drawing one, else moves the selected zone when it started on it.
    void dragBegin(QPointF point);
    void dragTo(QPointF point);
    void dragEnd();
    // Sets the preview text of the point; nothing is stored.
    void preview(QPointF point);

    // ---- saving -------------------------------------------------------------------------------------------------
    // The new target type, or none with the field error texts or `error()` set.
    std::optional<TargetTypeDefinition> save();

private:
    void refillFields();
    bool selectedValid() const { return m_selectedZone >= 0 && m_selectedZone < m_zones.size(); }
    static CustomZoneBounds boundsBetween(QPointF a, QPointF b);

    TargetTypeDefinition m_definition;
    QString m_name;
    QList<CustomTargetZone> m_zones;
    std::optional<int> m_outsidePoints;
    CustomHitAction m_action = CustomHitAction::inherit;
    int m_hits = 1;
    int m_selectedZone = -1;
    int m_revision = 0;
    CustomZoneShape m_shape = CustomZoneShape::ellipse;
    const TargetAlphaMask *m_mask = nullptr;
    std::optional<QString> m_error;
    std::optional<QString> m_previewText;
    bool m_drawing = false;
    std::optional<int> m_redrawIndex;
    std::optional<QPointF> m_dragStart;
    std::optional<QPointF> m_dragCurrent;
    std::optional<QPointF> m_moveAnchor;
    QList<QPointF> m_polygon;

    QString m_zoneNameText;
    QString m_zonePointsText;
    QString m_outsidePointsText;
    int m_fieldFill = 0;
    std::optional<QString> m_zoneNameError;
    std::optional<QString> m_zonePointsError;
    std::optional<QString> m_outsidePointsError;
};

} // namespace velkor
