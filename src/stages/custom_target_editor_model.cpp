/*
 * Holds the state of a zone editing session and turns it into a target type. Zones live in one
 * list, and one selection index decides which zone the field setters, the redraw and the move act
 * on. Pointer input arrives as picture points: it previews a score, collects polygon corners,
 * spans a new zone or shifts the selected one, depending on whether drawing is on and which shape
 * is chosen. Field texts are kept as typed beside the stored values, so half-typed input survives
 * until save() checks it and builds the result. Every finished drawing goes through newZone() and
 * then finish().
 */
#include "stages/custom_target_editor_model.h"

#include "platform/json_io.h"

#include <algorithm>
#include <utility>

namespace velkor {

const QString CustomTargetEditorModel::zoneNameInvalidText = QStringLiteral("Wpisz nazwę strefy");
const QString CustomTargetEditorModel::zonePointsInvalidText =
    QStringLiteral("Wpisz poprawne punkty; no-shoot wymaga kary ujemnej");
const QString CustomTargetEditorModel::outsidePointsInvalidText = QStringLiteral("Wpisz liczbę od −1000 do 1000");
const QString CustomTargetEditorModel::nameOrPictureMissingText =
    QStringLiteral("Wpisz nazwę (1–160 znaków) i poczekaj na wczytanie obrazu.");
const QString CustomTargetEditorModel::pictureUnreadableText = QStringLiteral("Nie można wczytać obrazu tarczy.");

// The name is read from m_definition because the argument has already been moved from, so
// m_definition must stay declared before m_name.
CustomTargetEditorModel::CustomTargetEditorModel(TargetTypeDefinition definition)
    : m_definition(std::move(definition)), m_name(m_definition.name + QStringLiteral(" — własna"))
{
    if (const std::optional<CustomTargetRules> &rules = m_definition.customRules) {
        m_zones = rules->zones;
        m_outsidePoints = rules->outsidePoints;
        m_action = rules->onHit;
        // Stored rules may carry a count outside the range the editor offers, so it is clamped
        // here just as setHits() does.
        m_hits = std::clamp(rules->hitsToHide, 1, maxHits);
    } else {
        // A target without rules of its own starts with 0 points outside the zones, which differs
        // from a miss: a miss is the empty optional.
        m_outsidePoints = 0;
    }
    m_outsidePointsText = m_outsidePoints ? QString::number(*m_outsidePoints) : QString();
}

// ---- derived ----------------------------------------------------------------------------------------------------

const CustomTargetZone *CustomTargetEditorModel::selected() const
{
    // Points into m_zones, so the result holds only until the list changes. Callers copy what they
    // need before they call edit().
    return selectedValid() ? &m_zones[m_selectedZone] : nullptr;
}

bool CustomTargetEditorModel::selectedZoneHasPoints() const
{
    const CustomTargetZone *zone = selected();
    return zone && zone->role != CustomZoneRole::obstacle;
}

QString CustomTargetEditorModel::hintText() const
{
    if (drawingPolygon())
        return QStringLiteral("Klikaj kolejne wierzchołki, potem zamknij wielokąt.");
    if (m_drawing)
        return QStringLiteral("Przeciągnij po obrazie, aby zaznaczyć strefę.");
    return QStringLiteral("Kliknij obraz, aby sprawdzić wynik. Przeciągaj zaznaczoną strefę, aby ją przesunąć. "
                          "Nakładki są widoczne tylko w edytorze.");
}

std::optional<CustomTargetZone> CustomTargetEditorModel::provisionalZone() const
{
    if (!m_dragStart || !m_dragCurrent)
        return std::nullopt;
    // Built by newZone() like the final zone, so a redraw in progress already shows the name, role
    // and points of the zone it will replace.
    return newZone(boundsBetween(*m_dragStart, *m_dragCurrent));
}

QString CustomTargetEditorModel::roleText(CustomZoneRole role)
{
    switch (role) {
    case CustomZoneRole::score:
        return QStringLiteral("Punktowana");
    case CustomZoneRole::noShoot:
        return QStringLiteral("No-shoot");
    case CustomZoneRole::obstacle:
        return QStringLiteral("Przeszkoda");
    }
    return {};
}

// The no-shoot default must stay negative: save() refuses a selected no-shoot zone whose points
// are zero or more.
int CustomTargetEditorModel::defaultPoints(CustomZoneRole role)
{
    switch (role) {
    case CustomZoneRole::score:
        return 5;
    case CustomZoneRole::noShoot:
        return -10;
    case CustomZoneRole::obstacle:
        return 0;
    }
    return 0;
}

QString CustomTargetEditorModel::zoneTitle(int index, const CustomTargetZone &zone)
{
    return QStringLiteral("%1. %2").arg(index + 1).arg(zone.name);
}

QString CustomTargetEditorModel::zoneSubtitle(const CustomTargetZone &zone)
{
    return QStringLiteral("%1 • %2 pkt").arg(roleText(zone.role)).arg(zone.points);
}

// Empty text, "-" and "2.5" fail toInt() and give nothing, as does a number outside the limits.
// Callers then keep the last stored value.
std::optional<int> CustomTargetEditorModel::parsePoints(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < minPoints || value > maxPoints)
        return std::nullopt;
    return value;
}

// Sorts the corners, so the drag may run in any direction: from (0.7, 0.2) to (0.3, 0.6) gives
// left 0.3, top 0.2, right 0.7, bottom 0.6.
CustomZoneBounds CustomTargetEditorModel::boundsBetween(QPointF a, QPointF b)
{
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

// ---- rules --------------------------------------------------------------------------------------------------------

void CustomTargetEditorModel::setOutsideMiss(bool on)
{
    m_outsidePoints = on ? std::nullopt : std::optional<int>(0);
    m_outsidePointsText = on ? QString() : QStringLiteral("0");
    m_outsidePointsError.reset();
    // Raised whenever the model itself rewrites a field's text. The setters that take typed text
    // leave it alone, so typing does not count as a refill.
    ++m_fieldFill;
}

void CustomTargetEditorModel::setOutsidePointsText(const QString &text)
{
    m_outsidePointsText = text;
    // While outside hits count as a miss, the typed number is kept as text only. Storing it would
    // silently switch the miss off.
    if (const std::optional<int> points = parsePoints(text); points && m_outsidePoints)
        m_outsidePoints = *points;
}

void CustomTargetEditorModel::setHits(int hits)
{
    m_hits = std::clamp(hits, 1, maxHits);
}

// ---- the zone list ------------------------------------------------------------------------------------------------

void CustomTargetEditorModel::refillFields()
{
    const CustomTargetZone *zone = selected();
    m_zoneNameText = zone ? zone->name : QString();
    m_zonePointsText = zone ? QString::number(zone->points) : QString();
    ++m_fieldFill;
}

void CustomTargetEditorModel::selectZone(int index)
{
    if (index < 0 || index >= m_zones.size())
        return;
    // The errors belong to the zone shown in the fields. Selecting the same zone again keeps them,
    // another zone starts without them.
    if (index != m_selectedZone) {
        m_zoneNameError.reset();
        m_zonePointsError.reset();
    }
    m_selectedZone = index;
    ++m_revision;
    refillFields();
}

void CustomTargetEditorModel::moveZoneUp(int index)
{
    if (index <= 0 || index >= m_zones.size())
        return;
    // List order is priority, so the swap changes which of two overlapping zones wins. The
    // selection then follows the moved zone to its new place.
    m_zones.swapItemsAt(index, index - 1);
    // A redraw follows the position it was started on no further: what is drawn comes in as a new zone.
    m_redrawIndex.reset();
    selectZone(index - 1);
}

void CustomTargetEditorModel::moveZoneDown(int index)
{
    if (index < 0 || index >= m_zones.size() - 1)
        return;
    m_zones.swapItemsAt(index, index + 1);
    m_redrawIndex.reset();
    selectZone(index + 1);
}

void CustomTargetEditorModel::removeSelectedZone()
{
    if (!selectedValid())
        return;
    m_zones.removeAt(m_selectedZone);
    // No neighbour is selected in its place: -1 leaves nothing selected, and refillFields() then
    // empties both texts.
    m_selectedZone = -1;
    m_redrawIndex.reset();
    m_zoneNameError.reset();
    m_zonePointsError.reset();
    refillFields();
}

void CustomTargetEditorModel::edit(const CustomTargetZone &zone)
{
    if (selectedValid())
        m_zones[m_selectedZone] = zone;
}

void CustomTargetEditorModel::setZoneNameText(const QString &text)
{
    m_zoneNameText = text;
    if (const CustomTargetZone *zone = selected()) {
        CustomTargetZone::Changes changes;
        changes.name = text;
        edit(zone->copyWith(changes));
    }
}

void CustomTargetEditorModel::setZoneRole(CustomZoneRole role)
{
    const CustomTargetZone *zone = selected();
    if (!zone)
        return;
    CustomTargetZone::Changes changes;
    // Changing the role replaces the zone's points with the role's default, since a value such as
    // 5 for a scoring zone would not do for a no-shoot one.
    changes.points = defaultPoints(role);
    changes.role = role;
    edit(zone->copyWith(changes));
    m_zonePointsText = QString::number(defaultPoints(role));
    m_zonePointsError.reset();
    ++m_fieldFill;
}

void CustomTargetEditorModel::setZonePointsText(const QString &text)
{
    m_zonePointsText = text;
    const CustomTargetZone *zone = selected();
    // The zone keeps its last readable number while the text is unfinished. Shortening "-10" to
    // "-1" stores -1; shortening it to "-" stores nothing, so -1 stays until save() checks the
    // text.
    if (const std::optional<int> points = parsePoints(text); zone && points) {
        CustomTargetZone::Changes changes;
        changes.points = *points;
        edit(zone->copyWith(changes));
    }
}

// ---- drawing ------------------------------------------------------------------------------------------------------

void CustomTargetEditorModel::chooseShape(CustomZoneShape shape)
{
    // Drops the half-drawn shape but leaves drawing on, so the user goes on with the new shape and
    // a pending redraw keeps its target.
    m_shape = shape;
    m_polygon.clear();
    m_dragStart.reset();
    m_dragCurrent.reset();
}

void CustomTargetEditorModel::begin(bool redraw)
{
    if (redraw && !selectedValid())
        return;
    if (!redraw && !canAddZone())
        return;
    m_drawing = true;
    // The redraw remembers a list position, not a zone. That is why moving or removing zones has
    // to clear it.
    m_redrawIndex = redraw ? std::optional<int>(m_selectedZone) : std::nullopt;
    m_dragStart.reset();
    m_dragCurrent.reset();
    m_polygon.clear();
}

void CustomTargetEditorModel::cancelDrawing()
{
    m_drawing = false;
    m_redrawIndex.reset();
    m_polygon.clear();
    m_dragStart.reset();
    m_dragCurrent.reset();
}

CustomTargetZone CustomTargetEditorModel::newZone(const CustomZoneBounds &bounds, const QList<QPointF> &vertices) const
{
    CustomTargetZone zone;
    zone.shape = m_shape;
    zone.bounds = bounds;
    zone.vertices = vertices;
    // A redraw replaces only the geometry and shape; name, role and points carry over. A new zone
    // is numbered by the list size: with two zones present it becomes "Strefa 3".
    if (m_redrawIndex && *m_redrawIndex >= 0 && *m_redrawIndex < m_zones.size()) {
        const CustomTargetZone &redrawn = m_zones[*m_redrawIndex];
        zone.name = redrawn.name;
        zone.role = redrawn.role;
        zone.points = redrawn.points;
    } else {
        zone.name = QStringLiteral("Strefa %1").arg(m_zones.size() + 1);
        zone.role = CustomZoneRole::score;
        zone.points = defaultPoints(CustomZoneRole::score);
    }
    return zone;
}

void CustomTargetEditorModel::finish(const CustomTargetZone &zone)
{
    // A redraw whose zone was removed or moved meanwhile comes in as a new zone: it never overwrites another one.
    if (m_redrawIndex && *m_redrawIndex >= 0 && *m_redrawIndex < m_zones.size()) {
        // The index is needed here and the zone has been built from the drawing state, so that
        // state is cleared only at the end.
        m_zones[*m_redrawIndex] = zone;
        m_selectedZone = *m_redrawIndex;
    } else {
        m_zones.append(zone);
        m_selectedZone = static_cast<int>(m_zones.size()) - 1;
    }
    m_zoneNameError.reset();
    m_zonePointsError.reset();
    ++m_revision;
    refillFields();
    m_drawing = false;
    m_redrawIndex.reset();
    m_dragStart.reset();
    m_dragCurrent.reset();
    m_polygon.clear();
}

void CustomTargetEditorModel::closePolygon()
{
    if (!canClosePolygon())
        return;
    finish(newZone(CustomTargetZone::polygonBounds(m_polygon), m_polygon));
}

// ---- pointer input ------------------------------------------------------------------------------------------------

void CustomTargetEditorModel::press(QPointF point)
{
    // Drawing any other shape ignores the press, because dragBegin() and dragEnd() handle it.
    // Corners beyond maxPolygonPoints are dropped.
    if (drawingPolygon()) {
        if (m_polygon.size() < maxPolygonPoints)
            m_polygon.append(point);
    } else if (!m_drawing) {
        preview(point);
    }
}

void CustomTargetEditorModel::dragBegin(QPointF point)
{
    if (m_drawing) {
        if (m_shape != CustomZoneShape::polygon) {
            m_dragStart = point;
            m_dragCurrent = point;
        }
        return;
    }
    const CustomTargetZone *zone = selected();
    // A drag that starts outside the selected zone sets no anchor, so dragTo() leaves the zone
    // where it is.
    if (zone && zone->contains(point))
        m_moveAnchor = point;
}

void CustomTargetEditorModel::dragTo(QPointF point)
{
    if (m_drawing) {
        if (m_dragStart)
            m_dragCurrent = point;
        return;
    }
    const CustomTargetZone *zone = selected();
    if (!m_moveAnchor || !zone)
        return;
    const CustomZoneBounds &b = zone->bounds;
    // Clamped so that the bounds stay inside the picture: a zone pushed against an edge stops there, same size.
    const double dx = std::clamp(point.x() - m_moveAnchor->x(), -b.left, 1.0 - b.right);
    // With top 0.6 and bottom 0.9, a drag of 0.3 downwards is cut to 0.1, and the zone stops with
    // its bottom at 1.0.
    const double dy = std::clamp(point.y() - m_moveAnchor->y(), -b.top, 1.0 - b.bottom);
    CustomTargetZone moved = *zone;
    moved.bounds = {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
    // Corners take the same clamped shift as the bounds, or the polygon would drift out of its own
    // box.
    for (QPointF &vertex : moved.vertices)
        vertex += QPointF(dx, dy);
    edit(moved);
    // The zone has already moved by this step, so the next one is measured from here. Keeping the
    // first anchor would add the earlier distance again.
    m_moveAnchor = point;
}

void CustomTargetEditorModel::dragEnd()
{
    m_moveAnchor.reset();
    if (!m_drawing || !m_dragStart || !m_dragCurrent)
        return;
    const CustomZoneBounds bounds = boundsBetween(*m_dragStart, *m_dragCurrent);
    if (bounds.right - bounds.left >= minDragExtent && bounds.bottom - bounds.top >= minDragExtent) {
        finish(newZone(bounds));
        return;
    }
    // A drag too narrow or too flat is discarded, but drawing stays on and the user can simply try
    // again.
    m_dragStart.reset();
    m_dragCurrent.reset();
}

void CustomTargetEditorModel::preview(QPointF point)
{
    CustomTargetRules rules;
    rules.zones = m_zones;
    rules.outsidePoints = m_outsidePoints;
    const std::optional<CustomTargetZone> zone = rules.zoneAt(point);
    // The mask is asked before the zones count: a point on the transparent surroundings is a miss
    // even inside a zone. Until the mask is there, every point reads that way.
    const bool opaque = m_mask && m_mask->contains(point, QSizeF(m_mask->width(), m_mask->height()));
    if (!opaque) {
        m_previewText = QStringLiteral("MISS — przezroczyste otoczenie");
    } else if (!zone) {
        m_previewText = m_outsidePoints ? QStringLiteral("OBRZEŻE: %1 pkt").arg(*m_outsidePoints)
                                        : QStringLiteral("MISS — poza strefami");
    } else {
        QString text = zone->name + QStringLiteral(": ");
        text += zone->role == CustomZoneRole::obstacle ? QStringLiteral("przeszkoda, 0 pkt")
                                                       : QStringLiteral("%1 pkt").arg(zone->points);
        if (zone->role == CustomZoneRole::noShoot)
            text += QStringLiteral(" • NO-SHOOT");
        m_previewText = text;
    }
}

// ---- saving -------------------------------------------------------------------------------------------------------

std::optional<TargetTypeDefinition> CustomTargetEditorModel::save()
{
    // The visible fields first, as typed: a value that was never stored still keeps the save from going on.
    m_zoneNameError.reset();
    m_zonePointsError.reset();
    m_outsidePointsError.reset();
    if (const CustomTargetZone *zone = selected()) {
        if (m_zoneNameText.trimmed().isEmpty())
            m_zoneNameError = zoneNameInvalidText;
        if (zone->role != CustomZoneRole::obstacle) {
            // Checks the text rather than the stored points, which may still hold an older
            // readable number.
            const std::optional<int> points = parsePoints(m_zonePointsText);
            if (!points || (zone->role == CustomZoneRole::noShoot && *points >= 0))
                m_zonePointsError = zonePointsInvalidText;
        }
    }
    if (m_outsidePoints && !parsePoints(m_outsidePointsText))
        m_outsidePointsError = outsidePointsInvalidText;
    if (m_zoneNameError || m_zonePointsError || m_outsidePointsError)
        return std::nullopt;

    const QString name = m_name.trimmed();
    // The mask also stands for the picture having been read, so nothing is saved before it
    // arrives.
    if (!m_mask || name.isEmpty() || name.size() > maxNameLength) {
        m_error = nameOrPictureMissingText;
        return std::nullopt;
    }

    CustomTargetRules rules;
    rules.zones = m_zones;
    rules.outsidePoints = m_outsidePoints;
    rules.onHit = m_action;
    rules.hitsToHide = m_hits;
    // Read back as the library will read it: what the reader refuses is never saved.
    try {
        const std::optional<Json> written = tryParseJson(toCompactJsonBytes(rules.toJson()));
        if (!written)
            throw FormatError(CustomTargetRules::formatErrorText());
        // The parsed result is dropped; the call matters only for the FormatError it throws, whose
        // text is shown to the user.
        CustomTargetRules::fromJson(*written);
    } catch (const FormatError &refused) {
        m_error = refused.userText();
        return std::nullopt;
    }

    TargetTypeDefinition result;
    result.name = name;
    result.description = m_definition.description;
    result.kind = TargetKind::customImage;
    result.dimensions = m_definition.dimensions;
    result.scoringModel = QStringLiteral("Własne strefy: %1; priorytet od góry listy").arg(m_zones.size());
    result.hitboxes.clear();
    // These entries describe the zones as text, in list order. The zones themselves travel in
    // customRules.
    for (const CustomTargetZone &zone : m_zones) {
        result.hitboxes.append({zone.name, roleText(zone.role),
                                zone.role == CustomZoneRole::obstacle ? QStringLiteral("przeszkoda")
                                                                      : QStringLiteral("%1 pkt").arg(zone.points)});
    }
    result.imageSource = m_definition.imageSource;
    result.isAsset = m_definition.isAsset;
    result.customRules = std::move(rules);
    m_error.reset();
    return result;
}

} // namespace velkor
