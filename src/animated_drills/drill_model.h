#pragma once

// The three animated drills as one arena model:
// - biathlon: five black plates; five shots a round within the round time; a hit closes the plate's shutter and a
//   shot at a closed plate is a miss;
// - tunnel: an IPSC paper target rides out of the depth of a hall, stands, and rides back; the first hit ends the
//   round and scores its IPSC zone;
// - command: six coloured panels with symbols; a recorded voice names a colour or a symbol and only the panel that
//   carries it counts; the response time opens once the command has been spoken.
//
// Phases advance in sub-steps, so every phase change lands on its exact clock value whatever the frame lengths.
// The spoken command is the one asynchronous piece: each request takes a new cue generation, and an answer of an
// older generation (after a reset, a pause, a retry or dispose) changes nothing.

#include "animated_drills/drill_kind.h"
#include "animated_drills/drill_settings.h"
#include "animated_drills/native_command_audio.h"
#include "scene_framework/arena_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QRectF>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace velkor {

enum class DrillPhase { cue, live, returning, between };

class DrillModel : public ArenaModel {
    Q_OBJECT

public:
    static constexpr int plates = 5;
    static constexpr int panels = 6;
    static constexpr double betweenLength = 1.4;
    static constexpr double markerLifetime = 0.6;
    static constexpr double demonstrationInterval = 0.8;
    static constexpr auto commandErrorText = "Nie udało się odtworzyć komendy.";

    // Command texts by colour index and by symbol index; the recordings' names are NativeCommandAudio's.
    static const std::array<QString, 6> &colorTexts();
    static const std::array<QString, 6> &symbolTexts();

    // Without `audio` a command that should be spoken fails (previews make no player and never speak). Without a
    // seed the layouts, commanded panels and lanes differ from run to run.
    DrillModel(DrillKind kind, DrillSettings settings, std::unique_ptr<NativeCommandAudio> audio = {},
               std::optional<std::uint32_t> seed = std::nullopt);
    ~DrillModel() override;

    DrillKind kind() const { return m_kind; }
    const DrillSettings &settings() const { return m_settings; }
    // The settings dialog's apply step; the host resets the model after it.
    void setSettings(const DrillSettings &settings) { m_settings = settings; }

    // ---- run ----
    void reset(const ResetOptions &options = {}) override;
    void beginOnSignal() override;
    void togglePause() override;
    void advance(QSizeF size, double dt) override;
    std::optional<int> shoot(QPointF point, QSizeF size, const ShotOptions &options = {}) override;
    std::optional<int> targetAt(QPointF point, QSizeF size) const override;
    ArenaSession snapshot(bool interrupted = false) const override;
    void dispose() override;
    // Clears a failed command and speaks it again.
    void retryCommand();

    // ---- state ----
    DrillPhase phase() const { return m_phase; }
    int round() const { return m_round; }
    int roundFirstShot() const { return m_roundFirstShot; }
    int roundShots() const { return static_cast<int>(m_shots.size()) - m_roundFirstShot; }
    int commandSlot() const { return m_commandSlot; }
    int lane() const { return m_lane; }
    const std::array<int, panels> &panelColors() const { return m_panelColors; }
    const std::array<int, panels> &panelSymbols() const { return m_panelSymbols; }
    const std::array<std::optional<double>, plates> &closedAt() const { return m_closedAt; }
    double phaseStart() const { return m_phaseStart; }
    double responseStart() const { return m_responseStart; }
    const std::optional<QPointF> &lastPaperHit() const { return m_lastPaperHit; }
    const std::optional<QString> &commandError() const { return m_commandError; }
    bool cuePlaying() const { return m_cuePlaying; }
    const std::vector<Json> &stages() const { return m_stages; }
    std::optional<QString> outcome() const;

    // ---- figures ----
    bool accepting() const;
    double phaseElapsed() const;
    // The tunnel target's depth: 0 far, 1 near.
    double perspective() const;
    double radius(QSizeF size) const;
    QPointF center(int index, QSizeF size) const;
    QRectF paperRect(QSizeF size) const;
    QRectF panelRect(int index, QSizeF size) const;
    bool symbolRule() const;
    // 0..11: the recording of the present command.
    int commandIndex() const;
    QString command() const;
    QString stageLabel() const;

    QString sceneName() const override;
    QString modeLabel() const override;
    int goalCount() const override;
    QString scoringMode() const override;
    int cleared() const override;
    int checkpointVersion() const override;

private:
    static QCoro::Task<> speakCommand(QPointer<DrillModel> self, quint64 generation);

    double nextUniform();
    int nextBelow(int n);
    void shuffle(std::array<int, panels> &values);

    void prepareRound();
    void finishRound();
    Json roundResult(bool active) const;
    void ensureCue();
    void activateCommand();
    void cancelAudio();
    double phaseLength() const;
    std::optional<int> demonstrationTarget() const;

    DrillKind m_kind;
    DrillSettings m_settings;
    std::unique_ptr<NativeCommandAudio> m_audio;
    std::mt19937 m_random;
    std::array<std::optional<double>, plates> m_closedAt;
    std::vector<Json> m_stages;
    DrillPhase m_phase = DrillPhase::live;
    int m_round = 0;
    int m_roundFirstShot = 0;
    int m_commandSlot = 0;
    int m_lane = 0;
    std::array<int, panels> m_panelColors{0, 1, 2, 3, 4, 5};
    std::array<int, panels> m_panelSymbols{0, 1, 2, 3, 4, 5};
    double m_phaseStart = 0;
    double m_responseStart = 0;
    double m_returnFrom = 1;
    std::optional<QPointF> m_lastPaperHit;
    std::optional<QString> m_commandError;
    bool m_cuePlaying = false;
    bool m_disposed = false;
    quint64 m_cueGeneration = 0;
};

} // namespace velkor
