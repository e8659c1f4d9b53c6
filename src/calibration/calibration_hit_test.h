#pragma once

// The laser hit test that follows a calibration: the shooter shoots at the test screen, mapped hits are counted and
// the last one can be marked; a contrast variant counts the left and right halves of the window. A hit on the view
// that bears testMarkerKey() (the test screen's main button) ends the test, so the shooter needs no mouse.
//
// changed() follows the test's own state. A calibration start or drop ends the test.

#include <QObject>
#include <QPointF>
#include <QString>

#include <optional>

namespace velkor {

class CalibrationDiagnostics;
class CalibrationRun;

class CalibrationHitTest : public QObject {
    Q_OBJECT

public:
    // Hits are mapped through `run`; resetting the counts clears the diagnostics' last-spot text.
    CalibrationHitTest(const CalibrationRun &run, CalibrationDiagnostics &diagnostics, QObject *parent = nullptr);
    ~CalibrationHitTest() override;

    bool testMode() const { return m_testMode; }
    const QString &testMarkerKey() const { return m_testMarkerKey; }
    const std::optional<QPointF> &lastTestHit() const { return m_lastTestHit; }
    int testHits() const { return m_testHits; }
    int testHitsLeft() const { return m_testHitsLeft; }
    int testHitsRight() const { return m_testHitsRight; }
    bool testMarkerVisible() const { return m_testMarkerVisible; }
    bool contrastTest() const { return m_contrastTest; }

    void toggleTest();
    void resetTestHits();
    void setTestMarkerVisible(bool visible);
    void toggleContrastTest();
    // Ends the test without touching the counts (a calibration started or was dropped).
    void stop();
    // Offered every laser hit that passed the road's gates: true when the hit test took it.
    bool acceptTestHit(QPointF cameraPoint);

signals:
    void changed();

private:
    const CalibrationRun &m_run;
    CalibrationDiagnostics &m_diagnostics;
    bool m_testMode = false;
    QString m_testMarkerKey;
    std::optional<QPointF> m_lastTestHit;
    int m_testHits = 0;
    int m_testHitsLeft = 0;
    int m_testHitsRight = 0;
    bool m_testMarkerVisible = false;
    bool m_contrastTest = false;
};

} // namespace velkor
