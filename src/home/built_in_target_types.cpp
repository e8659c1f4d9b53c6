#include "home/built_in_catalogues.h"

#include "targets/gong_definition.h"

namespace velkor {

namespace {

TargetTypeDefinition builtIn(const char *name, const char *description, TargetKind kind, const char *dimensions,
                             const char *scoring, QList<TargetHitboxDefinition> hitboxes)
{
    TargetTypeDefinition type;
    type.name = QString::fromUtf8(name);
    type.description = QString::fromUtf8(description);
    type.kind = kind;
    type.dimensions = QString::fromUtf8(dimensions);
    type.scoringModel = QString::fromUtf8(scoring);
    type.hitboxes = std::move(hitboxes);
    type.isAsset = true; // the library load keeps exactly the flagged types before the custom ones
    return type;
}

TargetHitboxDefinition row(const char *name, const char *description, const char *scoreLabel)
{
    return {QString::fromUtf8(name), QString::fromUtf8(description), QString::fromUtf8(scoreLabel)};
}

} // namespace

const QList<TargetTypeDefinition> &builtInTargetTypes()
{
    static const QList<TargetTypeDefinition> types = [] {
        const QString smallGong = GongDefinition::catalogue().at(0).name;
        QList<TargetTypeDefinition> all{
            builtIn("Tarcza IPSC", "karton IPSC z punktacją A/C/D", TargetKind::ipsc, "45 × 57 cm",
                    "Minor: A 5 / C 3 / D 1 • linia: wyższa strefa",
                    {row("A-zone", "centrum korpusu", "5 pkt"), row("C-zone", "obszar wokół A", "3 pkt"),
                     row("D-zone", "zewnętrzne pole tarczy", "1 pkt")}),
            builtIn("Tarcza IDPA", "karton IDPA z centralną strefą", TargetKind::idpa,
                    "46 × 78,1 cm • strefy 4 i 8 cali", "Punkty stracone: 0 / 1 / 3 • MISS: 5",
                    {row("-0 head", "koło 4 cale w głowie", "brak kary"), row("-0 body", "centrum korpusu", "brak kary"),
                     row("-1 / -3", "zewnętrzne pola", "kara czasu")}),
            builtIn("Tarcza punktowa 10-ring", "precyzyjna tarcza punktowa z pierścieniami 10-1",
                    TargetKind::precisionRings, "tarcza ringowa / skala wg dystansu", "10 do 1 pkt / poza tarczą 0",
                    {row("10", "centrum tarczy", "10 pkt"), row("9-7", "wewnętrzne pierścienie", "9-7 pkt"),
                     row("6-1", "zewnętrzne pierścienie", "6-1 pkt")}),
            builtIn("", "stalowy gong treningowy", TargetKind::steel, "średnica 20,3 cm", "trafiony / nietrafiony",
                    {row("okrąg", "cała tarcza gongu", "trafienie")}),
            builtIn("Steel plate", "prostokątna stalowa płyta treningowa", TargetKind::steelPlate, "", "", {}),
            builtIn("No-shoot", "realistyczny cywil z dzieckiem do scenariuszy decyzyjnych", TargetKind::noShoot, "",
                    "", {}),
            builtIn("Sylwetka treningowa", "realistyczna postać z bronią do treningu decyzyjnego",
                    TargetKind::silhouette, "", "", {}),
            builtIn("Przeszkoda / zasłona", "neutralna przeszkoda blokująca pole ostrzału", TargetKind::obstacle, "",
                    "", {}),
            builtIn("Obszar ze zdjęcia", "hitbox ustawiany na tarczy widocznej na tle", TargetKind::photoZone, "", "",
                    {}),
            builtIn("TS-2", "polska tarcza sportowa z czarnym polem i pierścieniami", TargetKind::ts2, "", "", {}),
            builtIn("TS-9 Francuz", "sylwetkowa tarcza treningowa typu Francuz", TargetKind::ts9Francuz, "", "", {}),
            builtIn("Dzik 2D cutout", "fotorealistyczny dzik 2D do sceny NATURA", TargetKind::boarCutout, "", "", {}),
            builtIn("Dzik 2.5D", "pseudo-3D dzik z glebsza perspektywa", TargetKind::boarPseudo3d, "", "", {}),
            builtIn("Auto bok 2D", "realistyczny samochód osobowy widziany z boku", TargetKind::vehicleSide, "", "",
                    {}),
            builtIn("Auto przód 2.5D", "realistyczny samochód osobowy widziany od przodu", TargetKind::vehicleFront,
                    "", "", {}),
            builtIn("Bandzior z nożem", "realistyczna postać klęcząca z nożem", TargetKind::humanKnifeKneeling, "", "",
                    {}),
            builtIn("No-shoot: starsza kobieta", "realistyczny cywil bez broni do scenariuszy decyzyjnych",
                    TargetKind::noShootSenior, "", "", {}),
        };
        all[3].name = smallGong;
        return all;
    }();
    return types;
}

} // namespace velkor
