/*
 * Builds the list of built-in target types, each with its texts, its kind and the label rows that
 * describe its scoring zones. `row` makes one label row, `builtIn` joins the rows with the rest
 * into a type, and builtInTargetTypes assembles the list once and hands out that same list
 * afterwards. The gong entry takes its name from the gong catalogue, so the first call reads that
 * catalogue too. Built-in stages pick a type by its position and copy its label rows.
 */
#include "home/built_in_catalogues.h"

#include "targets/gong_definition.h"

namespace velkor {

namespace {

// Four of the parameters are plain C strings, so swapped texts still compile: the order is name,
// description, kind, dimensions, scoring. The texts hold Polish letters and signs such as × and •,
// which is why they are decoded as UTF-8; the source has to reach the compiler so that its
// literals stay UTF-8.
TargetTypeDefinition builtIn(const char *name, const char *description, TargetKind kind, const char *dimensions,
                             const char *scoring, QList<TargetHitboxDefinition> hitboxes)
{
    TargetTypeDefinition type;
    type.name = QString::fromUtf8(name);
    type.description = QString::fromUtf8(description);
    type.kind = kind;
    type.dimensions = QString::fromUtf8(dimensions);
    type.scoringModel = QString::fromUtf8(scoring);
    // The list came in by value, so it is moved into the type instead of being shared or copied
    // once more.
    type.hitboxes = std::move(hitboxes);
    type.isAsset = true; // the library load keeps exactly the flagged types before the custom ones
    return type;
}

// Fills the record by position, in the order name, description, score label. The score is display
// text such as "5 pkt", not a number, so changing it here changes what is shown and calculates
// nothing.
TargetHitboxDefinition row(const char *name, const char *description, const char *scoreLabel)
{
    return {QString::fromUtf8(name), QString::fromUtf8(description), QString::fromUtf8(scoreLabel)};
}

} // namespace

// The reference stays valid for the rest of the program, and the list behind it is const. The
// `stage` helper of the built-in stages calls this while it builds its own list, which is safe in
// either order because the list is made on first use and not at program start.
const QList<TargetTypeDefinition> &builtInTargetTypes()
{
    // Built inside a lambda because one entry is still changed after the list is made, while the
    // finished list is const.
    static const QList<TargetTypeDefinition> types = [] {
        // Needs at least one entry in the gong catalogue. Index 0 is also the default gong of
        // `placed`, the 8-inch one, which agrees with the diameter text of the gong type: 8 × 2.54
        // = 20.32, shown as 20,3 cm.
        const QString smallGong = GongDefinition::catalogue().at(0).name;
        // TypeIndex in the built-in stages repeats some of these positions as numbers, for example
        // ts2 = 9 and knifeThreat = 15. An entry inserted in the middle would shift those after
        // it, and the stages would then show other targets without a compile error. The kind
        // matters as well: `stage` gives a hit the sound of its gong just for TargetKind::steel,
        // so the steel plate, with a kind of its own, keeps the default sound.
        QList<TargetTypeDefinition> all{
            builtIn("Tarcza IPSC", "karton IPSC z punktacją A/C/D", TargetKind::ipsc, "45 × 57 cm",
                    "Minor: A 5 / C 3 / D 1 • linia: wyższa strefa",
                    {row("A-zone", "centrum korpusu", "5 pkt"), row("C-zone", "obszar wokół A", "3 pkt"),
                     row("D-zone", "zewnętrzne pole tarczy", "1 pkt")}),
            builtIn("Tarcza IDPA", "karton IDPA z centralną strefą", TargetKind::idpa,
                    "46 × 78,1 cm • strefy 4 i 8 cali", "Punkty stracone: 0 / 1 / 3 • MISS: 5",
                    {row("-0 head", "koło 4 cale w głowie", "brak kary"),
                     row("-0 body", "centrum korpusu", "brak kary"),
                     row("-1 / -3", "zewnętrzne pola", "kara czasu")}),
            builtIn("Tarcza punktowa 10-ring", "precyzyjna tarcza punktowa z pierścieniami 10-1",
                    TargetKind::precisionRings, "tarcza ringowa / skala wg dystansu", "10 do 1 pkt / poza tarczą 0",
                    {row("10", "centrum tarczy", "10 pkt"), row("9-7", "wewnętrzne pierścienie", "9-7 pkt"),
                     row("6-1", "zewnętrzne pierścienie", "6-1 pkt")}),
            builtIn("", "stalowy gong treningowy", TargetKind::steel, "średnica 20,3 cm", "trafiony / nietrafiony",
                    {row("okrąg", "cała powierzchnia gongu", "trafiony"),
                     row("poza", "poza gongiem", "brak trafienia")}),
            builtIn("Steel plate", "prostokątna stalowa płyta treningowa", TargetKind::steelPlate,
                    "płyta prostokątna / skala wg dystansu", "trafiony / nietrafiony",
                    {row("stal", "cała płyta", "trafiony"), row("poza", "obszar poza stalą", "brak trafienia")}),
            builtIn("No-shoot", "realistyczny cywil z dzieckiem do scenariuszy decyzyjnych", TargetKind::noShoot,
                    "postać pełna / skala wg dystansu", "kara za trafienie",
                    {row("no-shoot", "cała sylwetka cywila", "kara"), row("poza", "poza tarczą", "brak kary")}),
            builtIn("Sylwetka treningowa", "realistyczna postać z bronią do treningu decyzyjnego",
                    TargetKind::silhouette, "postać pełna / skala wg dystansu", "centrum 5 pkt / obrzeże 2 pkt",
                    {row("centrum", "klatka piersiowa", "5 pkt"), row("głowa", "strefa głowy", "3 pkt"),
                     row("obrzeże", "zewnętrzny obrys", "2 pkt")}),
            builtIn("Przeszkoda / zasłona", "neutralna przeszkoda blokująca pole ostrzału", TargetKind::obstacle,
                    "zasłona / skala wg dystansu", "zasłona / brak punktów",
                    {row("zasłona", "cała przeszkoda", "brak punktów"),
                     row("krawędź", "obszar przy krawędzi", "brak punktów")}),
            builtIn("Obszar ze zdjęcia", "hitbox ustawiany na tarczy widocznej na tle", TargetKind::photoZone,
                    "prostokątny obszar na zdjęciu", "trafienie w zaznaczony obszar / miss poza nim",
                    {row("obszar", "zaznaczona tarcza na tle", "5 pkt"),
                     row("poza", "poza obszarem", "brak punktów")}),
            builtIn("TS-2", "polska tarcza sportowa z czarnym polem i pierścieniami", TargetKind::ts2,
                    "tarcza ringowa / skala wg dystansu", "10 do 1 pkt / poza tarczą 0",
                    {row("10", "centrum czarnego pola", "10 pkt"), row("9-7", "wewnętrzne pierścienie", "9-7 pkt"),
                     row("6-1", "zewnętrzne pierścienie", "6-1 pkt")}),
            builtIn("TS-9 Francuz", "sylwetkowa tarcza treningowa typu Francuz", TargetKind::ts9Francuz,
                    "sylwetka TS-9 / skala wg dystansu", "5 / 4 / 3 / 2 / 0 zgodnie ze strefą",
                    {row("5", "głowa i centralny korpus", "5 pkt"), row("4", "korpus i barki", "4 pkt"),
                     row("3", "dłoń z przodu", "3 pkt"), row("2", "zewnętrzne ramię", "2 pkt"),
                     row("0", "obszary zerowe i poza sylwetką", "0 pkt")}),
            builtIn("Dzik 2D cutout", "fotorealistyczny dzik 2D do sceny NATURA", TargetKind::boarCutout,
                    "sprite 2D / skala wg dystansu", "trafiony / nietrafiony",
                    {row("sylwetka", "obszar ciala dzika", "trafiony"),
                     row("poza", "obszar poza sylwetka", "brak trafienia")}),
            builtIn("Dzik 2.5D", "pseudo-3D dzik z glebsza perspektywa", TargetKind::boarPseudo3d,
                    "sprite 2.5D / skala wg dystansu", "trafiony / nietrafiony",
                    {row("sylwetka", "obszar ciala dzika", "trafiony"),
                     row("poza", "obszar poza sylwetka", "brak trafienia")}),
            builtIn("Auto bok 2D", "realistyczny samochód osobowy widziany z boku", TargetKind::vehicleSide,
                    "pojazd 2D / skala wg dystansu", "trafienie w zaznaczony obszar / miss poza nim",
                    {row("nadwozie", "widoczny obszar auta", "5 pkt"),
                     row("poza", "obszar poza autem", "brak punktów")}),
            builtIn("Auto przód 2.5D", "realistyczny samochód osobowy widziany od przodu", TargetKind::vehicleFront,
                    "pojazd 2.5D / skala wg dystansu", "trafienie w zaznaczony obszar / miss poza nim",
                    {row("nadwozie", "widoczny obszar auta", "5 pkt"),
                     row("poza", "obszar poza autem", "brak punktów")}),
            builtIn("Bandzior z nożem", "realistyczna postać klęcząca z nożem", TargetKind::humanKnifeKneeling,
                    "postać klęcząca / skala wg dystansu", "centrum 5 pkt / obrzeże 2 pkt",
                    {row("tułów", "centrum korpusu", "5 pkt"), row("głowa", "strefa głowy", "3 pkt"),
                     row("obrzeże", "zewnętrzny obrys", "2 pkt")}),
            builtIn("No-shoot: starsza kobieta", "realistyczny cywil bez broni do scenariuszy decyzyjnych",
                    TargetKind::noShootSenior, "postać pełna / skala wg dystansu", "kara za trafienie",
                    {row("no-shoot", "cała sylwetka cywila", "kara"), row("poza", "poza tarczą", "brak kary")}),
        };
        // The name is set afterwards because the catalogue holds it as a QString, while `builtIn`
        // takes C strings. The entry is found by position alone, the same 3 as `gong` in
        // TypeIndex; if the gong moved, another type would get its name.
        all[3].name = smallGong; // the gong type is named after the smallest gong
        return all;
    }();
    return types;
}

} // namespace velkor
