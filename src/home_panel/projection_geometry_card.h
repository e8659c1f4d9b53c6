#pragma once

// The settings card of the projection's geometry: steppers for the screen diagonal and the shooter's distance, the
// 16:9 picture size that the diagonal gives, and a note on what these numbers change.

#include <QFrame>
#include <QSize>

#include <functional>

namespace velkor {

class MenuCardInfoRow;
class StepperPreviewField;

class ProjectionGeometryCard : public QFrame {
    Q_OBJECT

public:
    static constexpr int cardWidth = 520;

    struct Data {
        double screenDiagonalInches = 100;
        double shooterDistanceMeters = 5;
    };

    // An empty callback leaves its stepper's buttons disabled.
    struct Callbacks {
        std::function<void(int steps)> onChangeScreenDiagonal;      // +1 or -1
        std::function<void(double metres)> onChangeShooterDistance; // +0.5 or -0.5
    };

    ProjectionGeometryCard(Data data, Callbacks callbacks, QWidget *parent = nullptr);

    // Shows new numbers and steps with new callbacks, in the steppers the card has.
    void setData(Data data, Callbacks callbacks);

    // Width and height in whole centimetres of a 16:9 picture with this diagonal in inches.
    static QSize pictureSizeCm(double diagonalInches);

    StepperPreviewField *diagonalStepper() const { return m_diagonal; }
    StepperPreviewField *distanceStepper() const { return m_distance; }
    MenuCardInfoRow *sizeRow() const { return m_size; }
    MenuCardInfoRow *laserRow() const { return m_laser; }

private:
    Callbacks m_callbacks;
    StepperPreviewField *m_diagonal;
    StepperPreviewField *m_distance;
    MenuCardInfoRow *m_size;
    MenuCardInfoRow *m_laser;
};

} // namespace velkor
