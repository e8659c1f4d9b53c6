#include "calibration/calibration_hit_test.h"

#include "calibration/calibration_diagnostics.h"
#include "calibration/calibration_run.h"

namespace velkor {

CalibrationHitTest::CalibrationHitTest(const CalibrationRun &run, CalibrationDiagnostics &diagnostics,
                                       QObject *parent)
    : QObject(parent),
      m_run(run),
      m_diagnostics(diagnostics),
      m_testMarkerKey(QStringLiteral("calibration.testMarker"))
{
}

CalibrationHitTest::~CalibrationHitTest() = default;

void CalibrationHitTest::toggleTest()
{
    m_testMode = !m_testMode;
    m_testMarkerVisible = false;
    m_contrastTest = false;
    resetTestHits();
}

void CalibrationHitTest::resetTestHits()
{
    m_lastTestHit.reset();
    m_testHits = 0;
    m_testHitsLeft = 0;
    m_testHitsRight = 0;
    m_diagnostics.setLastSpot(QString());
    emit changed();
}

void CalibrationHitTest::setTestMarkerVisible(bool visible)
{
    m_testMarkerVisible = visible;
    emit changed();
}

void CalibrationHitTest::toggleContrastTest()
{
    m_contrastTest = !m_contrastTest;
    resetTestHits();
}

void CalibrationHitTest::stop()
{
    if (!m_testMode)
        return;
    m_testMode = false;
    emit changed();
}

bool CalibrationHitTest::acceptTestHit(QPointF cameraPoint)
{
    if (!m_testMode)
        return false;
    const std::optional<QPointF> scene = m_run.map(cameraPoint);
    m_lastTestHit = scene;
    if (scene) {
        ++m_testHits;
        if (m_contrastTest) {
            if (scene->x() >= 0.5)
                ++m_testHitsRight;
            else
                ++m_testHitsLeft;
        }
        // A hit on the button that ends the test ends it: the shooter needs no mouse. A mapped hit implies a
        // mapping, so scenePoint answers only for a point on that view.
        if (m_run.scenePoint(*scene, m_testMarkerKey))
            m_testMode = false;
    }
    emit changed();
    return true; // taken by the test even when it could not be mapped
}

} // namespace velkor
