/*
 * Holds the fixed table of built-in modules and the rules that translate a negative key into a
 * module, a card identity and a full entry. The table has no key column: a row's position is its
 * key, with row i standing for key -1 - i. The kind arrays follow the same principle within their
 * families, so table, arrays and the ranges in centreModuleOf have to change together. Entries are
 * expanded from the rows once, on first use, and later lookups point into that shared list.
 */
#include "training_centre/training_centre_entries.h"

#include "scene_kit/journey_route_texts.h"

#include <array>

namespace velkor {

namespace {

// Order matters in each kind array: the first name belongs to the family's highest key and each
// next name to the key one lower. The names also become part of the card identities.
const std::array<const char *, 5> sportKinds = {"texas", "pendulum", "sporting", "mechanical", "duel"};
const std::array<const char *, 3> challengeKinds = {"field", "cascade", "memory"};
const std::array<const char *, 3> drillKinds = {"biathlon", "tunnel", "command"};
const std::array<const char *, 6> journeyKinds = {"factory", "port", "garage", "night", "range", "storm"};

// One table row in compact form, turned into a stage by entryStage. The text pointers are not
// owned and are read when the entries are first built, so they must still be valid then.
struct EntryRow {
    const char *name;
    const char *description;
    const char *category;
    int backgroundIndex;
    int targetTypeIndex;
    int targetCount;
    int shotLimit;
};

// Keys -1 … -26 in order.
const std::array<EntryRow, 26> entryRows = {{
    {"Steel Arena", "6 stalowych celów / animacje i ruch", "STEEL", 1, 4, 6, 0},
    {"Dynamic Sport", "Obrót / wahadło / przejazd za przesłoną", "SPORT", 2, 0, 6, 0},
    {"Precision Lab", "10 strzałów / skupienie / ekspozycja", "SPORT", 0, 2, 1, 10},
    {"Forest Motion", "Chód / zmiana kierunku / zasłanianie", "NATURA", 3, 11, 1, 0},
    {"Rotor Challenge", "Sześć płyt / obrót / zmienne wyważenie", "STEEL", 0, 0, 1, 0},
    {"FBI Qualification — 2019", "QIT-99 / 10 serii / 50 strzałów / 3–25 yd", "SPORT", 0, 0, 1, 50},
    {"City Walk", "Miasto / tłum / przeciwnicy idą w Twoją stronę", "SYTUACYJNE", 0, 0, 1, 0},
    {"Rzutki — Clay Range", "Plener / wyrzutnia / pojedyncze i dublety", "SPORT", 0, 3, 1, 0},
    {"Texas Star", "Pięć talerzy / grawitacja / utrata równowagi", "SPORT", 0, 3, 1, 0},
    {"Popper i wahadło", "Popper uruchamia wahadło za przesłoną", "SPORT", 0, 3, 1, 0},
    {"Sporting Clays", "Jezioro / loty poprzeczne / zając", "SPORT", 0, 3, 1, 0},
    {"Strzelnica mechaniczna", "Szyny / obrotnice / własna kolejność", "SPORT", 0, 3, 1, 0},
    {"Pojedynek sportowy", "Dwa tory / wirtualny rywal / wyścig", "SPORT", 0, 3, 1, 0},
    {"Tor terenowy", "Trzy stanowiska / jeden trening / płynne przejścia", "SPORT", 0, 3, 1, 0},
    {"Kaskada stalowa", "Trafienie zwalnia kolejny mechanizm", "SPORT", 0, 3, 1, 0},
    {"Refleks i pamięć", "Zapamiętaj światła. Odtwórz kolejność.", "SPORT", 0, 3, 1, 0},
    {"Biathlon zimowy", "Pięć strzałów / zamykane przesłony / zimowy krajobraz", "SPORT", 0, 3, 1, 0},
    {"Tunel perspektywy", "Transport tarczy / zmienne odległości / trafienia w ruchu", "SPORT", 0, 3, 1, 0},
    {"Kolor i komenda", "Głos Tovana / kolory i symbole / losowy układ", "SPORT", 0, 3, 1, 0},
    {"Leśny patrol", "Spacer ścieżką / losowi przeciwnicy / drzewa i krzaki jako osłony", "SYTUACYJNE", 0, 3, 1,
     0},
    {journeyRouteNames[0], journeyRouteLines[0], "SYTUACYJNE", 0, 3, 1, 0},
    {journeyRouteNames[1], journeyRouteLines[1], "SYTUACYJNE", 0, 3, 1, 0},
    {journeyRouteNames[2], journeyRouteLines[2], "SYTUACYJNE", 0, 3, 1, 0},
    {journeyRouteNames[3], journeyRouteLines[3], "SYTUACYJNE", 0, 3, 1, 0},
    {journeyRouteNames[4], journeyRouteLines[4], "SPORT", 0, 3, 1, 0},
    {journeyRouteNames[5], journeyRouteLines[5], "SYTUACYJNE", 0, 3, 1, 0},
}};

// Expands a row into a complete stage. The text is decoded as UTF-8 because names and descriptions
// contain Polish letters and dashes.
StageConfiguration entryStage(const EntryRow &row)
{
    StageConfiguration stage;
    stage.builtIn = true;
    stage.name = QString::fromUtf8(row.name);
    stage.description = QString::fromUtf8(row.description);
    stage.category = QString::fromUtf8(row.category);
    stage.backgroundIndex = row.backgroundIndex;
    stage.targetTypeIndex = row.targetTypeIndex;
    stage.parTimeSeconds = 0.0;
    stage.shotLimit = row.shotLimit;
    StageTargetInstance target;
    // The stage and each of its targets carry the same type index.
    target.targetTypeIndex = row.targetTypeIndex;
    target.position = QPointF(0.5, 0.5);
    // Clearing first guarantees that the stage ends up with exactly the row's number of targets,
    // whatever a new configuration starts with.
    stage.targets.clear();
    if (row.targetCount == 1) {
        stage.targets.append(target);
    } else {
        // Spread evenly across the stage: the i-th of n at i / (n + 1).
        for (int i = 1; i <= row.targetCount; ++i) {
            // The cast keeps the division from truncating to 0. With six targets, x runs from 1/7
            // (about 0.14) to 6/7 (about 0.86), leaving a gap at both edges. The same target
            // object is reused, since append stores a copy.
            target.position = QPointF(double(i) / (row.targetCount + 1), 0.5);
            stage.targets.append(target);
        }
    }
    return stage;
}

// Converts a key to its place in a family by counting down from firstKey: for drills, -17 - (-18)
// = 1, which is "tunnel". The array access is unchecked, so the caller must have limited the key
// to the family's range.
template <std::size_t N>
CentreModuleRef family(CentreModule module, const std::array<const char *, N> &kinds, int firstKey, int key)
{
    const int index = firstKey - key;
    return {module, index, QString::fromLatin1(kinds[std::size_t(index)])};
}

} // namespace

CentreModuleRef centreModuleOf(int key)
{
    // Families first, from the lowest keys up, then the single modules.
    if (key <= -27 || key >= 0)
        return {};
    // Each test gives only the upper end of a range; the lower end comes from the tests before it.
    // Key -25 would also pass the later check for -9, so the order cannot be changed.
    if (key <= -21)
        return family(CentreModule::journey, journeyKinds, -21, key);
    if (key == -20)
        return {CentreModule::forestPatrol, -1, {}};
    if (key <= -17)
        return family(CentreModule::drill, drillKinds, -17, key);
    if (key <= -14)
        return family(CentreModule::challenge, challengeKinds, -14, key);
    if (key <= -9)
        return family(CentreModule::sport, sportKinds, -9, key);
    // Listed in key order from -1 to -8, since the index below is -1 - key: key -3 gives 2,
    // precisionLab.
    static const std::array<CentreModule, 8> singles = {
        CentreModule::steelArena,       CentreModule::dynamicSport, CentreModule::precisionLab,
        CentreModule::forestMotion,     CentreModule::rotorChallenge, CentreModule::fbiQualification,
        CentreModule::cityWalk,         CentreModule::clayRange,
    };
    return {singles[std::size_t(-1 - key)], -1, {}};
}

// Builds the identity from the module reference, so a family's kinds differ only by the kind name
// in the middle: key -9 gives "sport-texas-card". Keys outside the built-in range resolve to
// libraryStage and leave the switch with an empty string.
QString centreCardIdentity(int key)
{
    const CentreModuleRef ref = centreModuleOf(key);
    switch (ref.module) {
    case CentreModule::steelArena: return QStringLiteral("steel-arena-card");
    case CentreModule::dynamicSport: return QStringLiteral("dynamic-sport-card");
    case CentreModule::precisionLab: return QStringLiteral("precision-lab-card");
    case CentreModule::forestMotion: return QStringLiteral("forest-motion-card");
    case CentreModule::rotorChallenge: return QStringLiteral("rotor-challenge-card");
    case CentreModule::fbiQualification: return QStringLiteral("fbi-qualification-card");
    case CentreModule::cityWalk: return QStringLiteral("city-walk-card");
    case CentreModule::clayRange: return QStringLiteral("clay-range-card");
    case CentreModule::sport: return QStringLiteral("sport-%1-card").arg(ref.kindName);
    case CentreModule::challenge: return QStringLiteral("challenge-%1-card").arg(ref.kindName);
    case CentreModule::drill: return QStringLiteral("drill-%1-card").arg(ref.kindName);
    case CentreModule::forestPatrol: return QStringLiteral("forest-patrol-card");
    case CentreModule::journey: return QStringLiteral("journey-%1-card").arg(ref.kindName);
    case CentreModule::libraryStage: break;
    }
    return {};
}

const QList<CentreEntry> &builtInCentreEntries()
{
    // The static local is filled on the first call and its initialisation is thread-safe; later
    // calls return the same list.
    static const QList<CentreEntry> entries = [] {
        QList<CentreEntry> list;
        for (std::size_t i = 0; i < entryRows.size(); ++i)
            list.append({-1 - int(i), entryStage(entryRows[i])});
        return list;
    }();
    return entries;
}

// The pointer refers into the shared list, so callers must not delete it and may keep it while the
// program runs.
const CentreEntry *builtInCentreEntry(int key)
{
    // The bounds match the table's 26 rows: key -26 becomes index 25, the last one. Extending the
    // table means moving the lower bound here and in centreModuleOf.
    if (key > -1 || key < -26)
        return nullptr;
    return &builtInCentreEntries()[-1 - key];
}

} // namespace velkor
