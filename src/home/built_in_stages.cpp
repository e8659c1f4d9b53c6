#include "home/built_in_catalogues.h"

namespace velkor {

namespace {

StageConfiguration stage(const char *name, const char *description)
{
    StageConfiguration s;
    s.name = QString::fromUtf8(name);
    s.description = QString::fromUtf8(description);
    s.builtIn = true;
    return s;
}

} // namespace

const QList<StageConfiguration> &builtInStages()
{
    static const QList<StageConfiguration> stages = [] {
        QList<StageConfiguration> all{
            stage("IPSC Short", "ciemna hala / tarcza 15 m"),
            stage("Steel Drill", "jasna hala / gong i timer"),
            stage("SPORT", "sportowa 25 m / tarcza TS-2 / 10 strzałów"),
            stage("NATURA", "las / dziki 2D i 2.5D / hit-miss"),
            stage("Bill Drill", "IPSC / 6 strzałów / jedna tarcza / 7 m"),
            stage("El Presidente", "IPSC / 3 tarcze / 12 strzałów / przejścia"),
            stage("Low Ready First Shot", "pierwszy strzał z pozycji gotowości / 7 m"),
            stage("Transition Drill", "trzy cele po kolei / praca na przejściach / 10 m"),
            stage("Timed Peek", "cele pojawiające się na krótko"),
            stage("Plate Rack 6", "6 gongów kolejno / stal / 10 m"),
            stage("Losowe Gongi", "stal / losowa kolejność i pozycje"),
            stage("IDPA Control", "IDPA / kontrola stref / 10 strzałów"),
            stage("NATURA Losowa", "las / pojedyncze dziki / losowe dystanse"),
            stage("Auto Sytuacyjne", "parking / pojazd i postać / decyzja"),
            stage("No-shoot Decision", "cele po kolei i no-shoot / decyzja"),
            stage("Reactive Pop-up", "cele po kolei / trafiony znika i odsłania następny"),
            stage("No-shoot Stop", "cel zakazany kończy przebieg / trening decyzji"),
            stage("Low-light Decision", "ciemna scena / latarka mentalna / cele i no-shoot"),
            stage("Vehicle Escape", "pojazd ucieka po pudle / trafiony znika"),
        };
        all[13].engine = QStringLiteral("parking");
        all[18].engine = QStringLiteral("vehicleEscape");
        return all;
    }();
    return stages;
}

} // namespace velkor
