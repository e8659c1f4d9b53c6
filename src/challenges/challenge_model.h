#pragma once

// The model of the three challenges, one class for every kind:
// - field course: three stations of three targets (steel plates, IPSC papers, moving plates). A station ends when
//   its three targets are down or its time is up; the view then travels to the next one for `transition` seconds,
//   during which shots are ignored. The overall time includes the travels.
// - steel cascade: six plates on a rail; one rises at a time (0.4 s), a hit drops it (0.45 s), and after the
//   release delay the next plate of the order rises.
// - memory: six panels; after the start a sequence of `length` lights is shown (shots ignored), then the shooter
//   hits the panels in the order shown. A wrong panel is a miss and the sequence does not advance.
//
// Every hit scores 5, except on the IPSC station, where the zones give 5, 3 or 1. The phases advance in sub-steps,
// so a station or a run ends at its exact clock value whatever the frame lengths are. The painters draw the
// geometry of center(), radius(), paperRect() and path(), and targetAt() tests the same shapes.

#include "challenges/challenge_kind.h"
#include "challenges/challenge_settings.h"
#include "scene_framework/arena_model.h"

#include <QPainterPath>
#include <QRectF>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace velkor {

class ChallengeModel : public ArenaModel {
    Q_OBJECT

public:
    static constexpr int fieldTargets = 9;
    static constexpr int plates = 6;
    static constexpr double plateRise = 0.4;
    static constexpr double plateFall = 0.45;
    static constexpr double lightGap = 0.25;
    static constexpr double showOpening = 0.6;
    static constexpr double demonstrationPause = 0.75;

    using HitTimes = std::array<std::optional<double>, fieldTargets>;

    // Without a seed the order differs from run to run.
    ChallengeModel(ChallengeKind kind, ChallengeSettings settings, std::optional<std::uint32_t> seed = std::nullopt);
    ~ChallengeModel() override;

    ChallengeKind kind() const { return m_kind; }
    const ChallengeSettings &settings() const { return m_settings; }
    // The settings dialog's apply step; the host resets the model after it, which takes the new order and length.
    void setSettings(const ChallengeSettings &settings) { m_settings = settings; }

    const HitTimes &hitTimes() const { return m_hitTimes; }
    const std::vector<Json> &stages() const { return m_stages; }
    const std::vector<int> &order() const { return m_order; }
    int station() const { return m_station; }
    int stationShotStart() const { return m_stationShotStart; }
    double stationStart() const { return m_stationStart; }
    const std::optional<double> &travelStart() const { return m_travelStart; }
    double nextRaiseAt() const { return m_nextRaiseAt; }
    const std::optional<QString> &outcome() const { return m_outcome; }

    // ---- geometry ------------------------------------------------------------------------------------------------

    double radius(QSizeF size) const;
    QPointF center(int index, QSizeF size) const;
    // The IPSC paper around center(index): 2.2 r wide, in the target's 450 × 570 proportions.
    QRectF paperRect(int index, QSizeF size) const;
    // The hit shape: the IPSC outline on the field's paper station, the rising ellipse of a cascade plate, else
    // the circle of the radius.
    QPainterPath path(int index, QSizeF size) const;
    bool available(int index) const;

    // ---- phases --------------------------------------------------------------------------------------------------

    bool travelling() const { return m_travelStart.has_value(); }
    // 0 when not travelling, else how far the travel has gone (0..1).
    double travelProgress() const;
    // station + smoothstep(travelProgress): what the background pans to, 0..2.
    double cameraStation() const;
    // The memory's light show is running.
    bool observing() const;
    // The lit panel of the light show, or nothing.
    std::optional<int> highlighted() const;
    // How far the cascade's active plate has risen (0..1); 0 once all plates are down.
    double opening() const;
    // The memory's light show with its opening pause and a gap after every light.
    double cueDuration() const;
    // The host's status line.
    QString stageLabel() const;

    void finishStation();
    void finish(const QString &outcome);

    // ---- arena model --------------------------------------------------------------------------------------------

    void reset(const ResetOptions &options = {}) override;
    void advance(QSizeF size, double dt) override;
    std::optional<int> shoot(QPointF point, QSizeF size, const ShotOptions &options = {}) override;
    std::optional<int> targetAt(QPointF point, QSizeF size) const override;
    ArenaSession snapshot(bool interrupted = false) const override;

    QString sceneName() const override;
    QString modeLabel() const override;
    int goalCount() const override;
    QString scoringMode() const override;
    int cleared() const override;
    QString hudResult() const override;

private:
    int targetCount() const { return m_kind == ChallengeKind::field ? fieldTargets : plates; }
    bool isActivePlate(int index) const;
    // The points of the running field station's shots from stationShotStart on, as a stage record.
    Json stationRecord(const QString &name) const;
    void advanceField(double dt);
    void advanceTimed(double dt);
    void takeChallengeDemonstrationShot(QSizeF size);
    int nextBelow(int n);

    ChallengeKind m_kind;
    ChallengeSettings m_settings;
    std::mt19937 m_random;
    HitTimes m_hitTimes;
    std::vector<Json> m_stages;
    std::vector<int> m_order{0, 1, 2, 3, 4, 5};
    int m_station = 0;
    int m_stationShotStart = 0;
    double m_stationStart = 0;
    std::optional<double> m_travelStart;
    double m_nextRaiseAt = 0;
    std::optional<QString> m_outcome;
};

} // namespace velkor
