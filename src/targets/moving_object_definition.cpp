/*
 * Builds the list of moving objects once, on first use, and returns it by constant reference.
 */
#include "targets/moving_object_definition.h"

namespace velkor {

const QList<MovingObjectDefinition> &MovingObjectDefinition::catalogue()
{
    // The two numbers ending each entry are width, then height: the car is 330 wide and 170 high.
    static const QList<MovingObjectDefinition> objects{
        {QStringLiteral("Postać treningowa"), QStringLiteral("manekin decyzyjny"), MovingObjectKind::trainingPerson,
         150, 300},
        {QStringLiteral("Zwierzę treningowe"), QStringLiteral("sylwetka ruchoma do symulacji terenowej"),
         MovingObjectKind::trainingAnimal, 260, 150},
        {QStringLiteral("Samochód"), QStringLiteral("pojazd jako obiekt sceny"), MovingObjectKind::vehicle, 330, 170},
    };
    return objects;
}

} // namespace velkor
