/*
 * Runs one animated drill as a series of timed rounds: advance moves the clock through the phases,
 * shoot judges a point against the current geometry, and finishRound stores a result that snapshot
 * later exports. A command round begins in a cue that lasts until speakCommand ends, while the
 * other kinds go live at once. Shots, pause and completion are shared with ArenaModel, so reset
 * and beginOnSignal call the base before they set the round's times. Positions are computed from
 * the phase time on each call, so hit tests and rectangles taken at the same clock agree.
 */
#include "animated_drills/drill_model.h"

#include "platform/async_flow.h"
#include "platform/cubic_curve.h"
#include "platform/number_format.h"
#include "targets/target_geometry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace velkor {

namespace {

// Steps are floating-point differences, so a phase counts as over when it is within this many
// seconds of its length; a rounding remainder would otherwise hold it open for another frame.
constexpr double phaseTolerance = 1e-9;

std::mt19937 makeGenerator(std::optional<std::uint32_t> seed)
{
    if (seed)
        return std::mt19937(*seed);
    std::random_device device;
    return std::mt19937(device());
}

// Target sizes follow the shorter side, so widening a landscape scene spreads the targets without
// enlarging them.
double sizeBase(QSizeF size)
{
    return std::min(size.width(), size.height());
}

const TargetGeometry &ipscGeometry()
{
    static const TargetGeometry geometry(PaperTargetStyle::ipsc, 8.0);
    return geometry;
}

// The panel's hit shape: its square with corners rounded by 0.12 r.
bool insideRoundedSquare(QPointF point, QPointF centre, double r)
{
    // Here r is half the side. For r = 10 the corner radius is 1.2 and its centre lies 8.8 out on
    // both axes: an offset of (9.5, 9.5) is 0.99 from that centre and counts, while (9.8, 9.8) is
    // 1.41 away and does not.
    const double dx = std::abs(point.x() - centre.x());
    const double dy = std::abs(point.y() - centre.y());
    if (dx > r || dy > r)
        return false;
    const double corner = 0.12 * r;
    const double inner = r - corner;
    if (dx <= inner || dy <= inner)
        return true;
    return std::hypot(dx - inner, dy - inner) <= corner;
}

} // namespace

// The values in m_panelColors index this list, and commandIndex uses the same values to pick the
// recording, so the order here must match the colour entries of commandNames().
const std::array<QString, 6> &DrillModel::colorTexts()
{
    static const std::array<QString, 6> texts{
        QStringLiteral("CZERWONY"),     QStringLiteral("NIEBIESKI"), QStringLiteral("ZIELONY"),
        QStringLiteral("ŻÓŁTY"),        QStringLiteral("POMARAŃCZOWY"), QStringLiteral("FIOLETOWY"),
    };
    return texts;
}

// Indexed by m_panelSymbols; commandIndex adds 6 to the same value, so these six must keep the
// order of the recordings that follow the colours.
const std::array<QString, 6> &DrillModel::symbolTexts()
{
    static const std::array<QString, 6> texts{
        QStringLiteral("KOŁO"), QStringLiteral("TRÓJKĄT"), QStringLiteral("KWADRAT"),
        QStringLiteral("GWIAZDA"), QStringLiteral("ROMB"), QStringLiteral("KRZYŻ"),
    };
    return texts;
}

DrillModel::DrillModel(DrillKind kind, DrillSettings settings, std::unique_ptr<NativeCommandAudio> audio,
                       std::optional<std::uint32_t> seed)
    : m_kind(kind), m_settings(std::move(settings)), m_audio(std::move(audio)), m_random(makeGenerator(seed))
{
    m_motion = true;
}

DrillModel::~DrillModel() = default;

// ---- random ----------------------------------------------------------------------------------------------------

double DrillModel::nextUniform()
{
    // std::mt19937's numbers are fixed by the standard and the conversion is ours, so a seed gives the same run
    // with every standard library.
    return double(m_random()) / 4294967296.0;
}

// Expects n of at least 1 and returns 0 to n - 1: a draw of 0.5 with n = 6 gives 3. The minimum
// keeps the result in range even if the product were rounded up to n.
int DrillModel::nextBelow(int n)
{
    return std::min(n - 1, static_cast<int>(nextUniform() * n));
}

// Fisher-Yates: each place from the last down to the second swaps with one at or before it. It
// takes five draws, so adding or moving a call changes what a seed produces.
void DrillModel::shuffle(std::array<int, panels> &values)
{
    for (int i = panels - 1; i > 0; --i)
        std::swap(values[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(nextBelow(i + 1))]);
}

// ---- run -------------------------------------------------------------------------------------------------------

void DrillModel::reset(const ResetOptions &options)
{
    // Comes first, so that a command still being spoken for the old run can't open the new run's
    // first round.
    cancelAudio();
    m_round = 0;
    m_stages.clear();
    m_commandError.reset();
    ArenaResetOptions base = options;
    base.motion = true; // drills always run as moving scenes
    ArenaModel::reset(base);
    // Follows the base reset because it reads the shot list, the elapsed time and the waiting
    // state of the new run.
    prepareRound();
    notifyListeners();
}

void DrillModel::prepareRound()
{
    // The round's shots are the tail of m_shots from this index on; roundResult counts from here.
    m_roundFirstShot = static_cast<int>(m_shots.size());
    m_closedAt.fill(std::nullopt);
    m_lastPaperHit.reset();
    m_panelColors = {0, 1, 2, 3, 4, 5};
    m_panelSymbols = {0, 1, 2, 3, 4, 5};
    // The draws are made for every kind, also those that use no panels or lane, in this fixed
    // order.
    if (m_settings.random) {
        shuffle(m_panelColors);
        shuffle(m_panelSymbols);
        m_commandSlot = nextBelow(panels);
        m_lane = nextBelow(3) - 1;
    } else {
        // Without random, rounds step through the six slots and the three lanes: rounds 0, 1, 2, 3
        // get slots 0, 1, 2, 3 and lanes -1, 0, 1, -1.
        m_commandSlot = m_round % panels;
        m_lane = m_round % 3 - 1;
    }
    m_phaseStart = m_responseStart = elapsed();
    m_phase = m_kind == DrillKind::command ? DrillPhase::cue : DrillPhase::live;
    // Does nothing outside the cue phase. With the voice off it makes the round live before this
    // method returns.
    ensureCue();
}

void DrillModel::beginOnSignal()
{
    ArenaModel::beginOnSignal();
    // The run's time counts from the signal, so the start times that prepareRound took while
    // waiting are replaced by 0. The cue, held back by m_awaitSignal until now, can then begin.
    m_responseStart = m_phaseStart = 0;
    ensureCue();
}

void DrillModel::togglePause()
{
    if (!m_paused)
        cancelAudio(); // a command being spoken stops, and its answer is ignored
    ArenaModel::togglePause();
    if (!m_paused)
        ensureCue(); // still in the cue: the command is spoken again from its start
}

void DrillModel::dispose()
{
    // Set before the audio is cancelled, so a speakCommand that resumes afterwards finds it and
    // leaves without touching the round.
    m_disposed = true;
    cancelAudio();
    ArenaModel::dispose();
}

void DrillModel::retryCommand()
{
    // The stored error is what keeps ensureCue from starting; the phase is still the cue, so
    // clearing it lets the same command play again.
    m_commandError.reset();
    ensureCue();
    notifyListeners();
}

// ---- spoken command ----------------------------------------------------------------------------------------------

void DrillModel::ensureCue()
{
    // Callers need not check the state first: advance calls this on every tick of a cue, and
    // m_cuePlaying keeps a second playback from starting over the first.
    if (m_disposed || m_awaitSignal || !ready() || m_paused || m_completedAt || m_phase != DrillPhase::cue
        || m_cuePlaying || m_commandError)
        return;
    if (!m_settings.voice || m_demonstration) {
        activateCommand();
        return;
    }
    m_cuePlaying = true;
    // The new generation number marks this playback as the current one; cancelAudio raises the
    // number again to disown it.
    runDetached(speakCommand(QPointer<DrillModel>(this), ++m_cueGeneration), QStringLiteral("drill command"));
}

QCoro::Task<> DrillModel::speakCommand(QPointer<DrillModel> self, quint64 generation)
{
    // Puts playback off to a later turn, so the reset or round change that asked for it finishes
    // first. The model may be deleted while waiting, hence the check of the guarded pointer before
    // any member is used.
    co_await nextTurn();
    if (!self || self->m_disposed || self->m_cueGeneration != generation)
        co_return;
    std::exception_ptr failure;
    try {
        if (!self->m_audio)
            throw std::runtime_error("Brak odtwarzacza komend");
        const QString name = NativeCommandAudio::commandNames()[static_cast<std::size_t>(self->commandIndex())];
        QCoro::Task<> playing = self->m_audio->play(name, self->m_settings.volume);
        co_await playing;
    } catch (...) {
        // Kept rather than handled here, because success and failure must both pass the check
        // below before the model is touched.
        failure = std::current_exception();
    }
    if (!self || self->m_disposed || self->m_cueGeneration != generation)
        co_return; // reset, paused, retried or gone meanwhile
    self->m_cuePlaying = false;
    if (!failure) {
        self->activateCommand();
        co_return;
    }
    // The phase stays in the cue, so the round can't time out or take shots until retryCommand or
    // a reset clears the error.
    self->m_commandError = QString::fromUtf8(commandErrorText);
    if (self->m_audio)
        self->m_audio->cancel();
    self->notifyListeners();
}

void DrillModel::activateCommand()
{
    m_phase = DrillPhase::live;
    // The answer time starts here and not at the start of the cue, so neither the limit nor the
    // reaction includes the spoken command.
    m_phaseStart = m_responseStart = elapsed();
    notifyListeners();
}

void DrillModel::cancelAudio()
{
    // Raising the number is what stops a suspended speakCommand from acting; cancelling the player
    // alone would still let it resume and make the round live.
    ++m_cueGeneration;
    m_cuePlaying = false;
    if (m_audio)
        m_audio->cancel();
}

// ---- advancing -------------------------------------------------------------------------------------------------

double DrillModel::phaseLength() const
{
    switch (m_phase) {
    case DrillPhase::between:
        return betweenLength;
    case DrillPhase::returning:
        return m_settings.travel;
    case DrillPhase::live:
    case DrillPhase::cue:
        break;
    }
    // A live tunnel round covers the approach and the stop: travel 4 and hold 2 give 6 seconds.
    // The cue never gets here from advance, which handles it separately.
    return m_kind == DrillKind::tunnel ? m_settings.travel + m_settings.hold : m_settings.limit;
}

void DrillModel::advance(QSizeF size, double dt)
{
    if (m_paused || !std::isfinite(dt) || dt <= 0)
        return;
    // Before the signal, before the scene is ready and after completion, the clock still runs but
    // no round moves.
    if (m_awaitSignal || !ready() || m_completedAt) {
        m_clock += dt;
        restartDemonstrationWhenDue();
        notifyListeners();
        return;
    }

    // One tick may cross several phases. With 0.1 s left in a live round and dt = 0.25, the first
    // pass uses 0.1 and ends the round, and the remaining 0.15 goes to the pause or return, so
    // slow frames don't lengthen the run.
    while (dt > phaseTolerance && !m_completedAt) {
        // A cue has no length to measure against, so it takes the whole tick and ends when the
        // command does.
        if (m_phase == DrillPhase::cue) {
            m_clock += dt;
            dt = 0;
            ensureCue();
            break;
        }
        const double length = phaseLength();
        const double step = std::min(dt, std::max(length - phaseElapsed(), 0.0));
        m_clock += step;
        dt -= step;
        if (phaseElapsed() < length - phaseTolerance)
            break;
        // A live phase that runs out is a timed-out round. The pause or return follows even the
        // last round, and completion is set only after it.
        if (m_phase == DrillPhase::live) {
            finishRound();
        } else if (m_round + 1 < m_settings.rounds) {
            ++m_round;
            prepareRound();
        } else {
            m_completedAt = m_clock;
        }
    }

    // Comes after the phases have moved, so the automatic shot aims at where the target is now.
    // The interval is measured from the last shot of the run, across rounds.
    if (m_demonstration && accepting()) {
        const bool due = m_shots.empty() || elapsed() - m_shots.back().time >= demonstrationInterval;
        if (const std::optional<int> target = demonstrationTarget(); due && target)
            shoot(center(*target, size), size, {.automatic = true, .source = QStringLiteral("demo")});
    }
    std::erase_if(m_markers, [this](const ShotMarker &marker) { return m_clock - marker.at > markerLifetime; });
    notifyListeners();
}

std::optional<int> DrillModel::demonstrationTarget() const
{
    switch (m_kind) {
    case DrillKind::command:
        return m_commandSlot;
    case DrillKind::tunnel:
        return 0;
    case DrillKind::biathlon:
        break;
    }
    // Picks the first open plate, so the demonstration closes them in index order.
    for (int i = 0; i < plates; ++i) {
        if (!m_closedAt[static_cast<std::size_t>(i)])
            return i;
    }
    return std::nullopt;
}

void DrillModel::finishRound()
{
    // Taken while m_round, the command and the shot range still describe this round; prepareRound
    // replaces them.
    m_stages.push_back(roundResult(false));
    // Must be read before the phase changes: in the returning phase perspective() itself scales
    // m_returnFrom. A target hit halfway in thus goes back from where it was.
    m_returnFrom = perspective();
    m_phase = m_kind == DrillKind::tunnel ? DrillPhase::returning : DrillPhase::between;
    m_phaseStart = elapsed();
}

// ---- shooting ----------------------------------------------------------------------------------------------------

std::optional<int> DrillModel::shoot(QPointF point, QSizeF size, const ShotOptions &options)
{
    // A demonstration takes automatic shots alone and a normal run refuses them. A refused shot is
    // not recorded, yet it returns the same empty value as a miss.
    if (!accepting() || options.automatic != m_demonstration || !std::isfinite(point.x())
        || !std::isfinite(point.y()))
        return std::nullopt;

    std::optional<int> target = targetAt(point, size);
    if (m_kind == DrillKind::command && target != m_commandSlot)
        target.reset(); // a wrong panel is a miss

    int points = 0;
    std::optional<QPointF> local;
    if (target) {
        if (m_kind == DrillKind::tunnel) {
            const QRectF paper = paperRect(size);
            // Paper coordinates run from 0 to 1 across the sheet, so the score and the stored hit
            // don't depend on how near the target was.
            local = QPointF((point.x() - paper.left()) / paper.width(), (point.y() - paper.top()) / paper.height());
            points = ipscGeometry().score(*local).points;
            m_lastPaperHit = local;
        } else {
            points = 5;
        }
    }

    // Misses are recorded too, with 0 points. This must precede finishRound, whose result counts
    // the shots in the list.
    ArenaShot &shot = recordShot(target, options);
    shot.noShoot = false;
    shot.points = points;
    if (m_kind == DrillKind::command) {
        // A laser shot is dated back by its detection latency, possibly to before the command had ended; a
        // reaction is never negative, so such a shot counts as an instant answer.
        shot.reactionTime = std::max(0.0, shot.time - m_responseStart);
    }
    if (local) {
        shot.x = local->x();
        shot.y = local->y();
    }
    addMarker(point, target.has_value());

    if (m_kind == DrillKind::biathlon) {
        if (target)
            m_closedAt[static_cast<std::size_t>(*target)] = m_clock;
        // Biathlon rounds end on the fifth shot, hit or miss; in the other kinds a miss leaves the
        // round open until a hit or the time limit.
        if (roundShots() >= plates)
            finishRound();
    } else if (target) {
        finishRound();
    }
    notifyListeners();
    return target;
}

std::optional<int> DrillModel::targetAt(QPointF point, QSizeF size) const
{
    if (!accepting())
        return std::nullopt;
    switch (m_kind) {
    case DrillKind::tunnel: {
        const QRectF paper = paperRect(size);
        // An empty scene gives a paper of no size, which would make the divisions below
        // meaningless.
        if (paper.width() <= 0 || paper.height() <= 0)
            return std::nullopt;
        const QPointF local((point.x() - paper.left()) / paper.width(), (point.y() - paper.top()) / paper.height());
        return ipscGeometry().score(local).hit ? std::optional<int>(0) : std::nullopt;
    }
    case DrillKind::biathlon: {
        const double r = radius(size);
        for (int i = plates - 1; i >= 0; --i) {
            // A closed plate is no target, so a second hit on it is a miss that still uses up one
            // of the five shots.
            if (m_closedAt[static_cast<std::size_t>(i)])
                continue;
            const QPointF c = center(i, size);
            if (std::hypot(point.x() - c.x(), point.y() - c.y()) <= r)
                return i;
        }
        return std::nullopt;
    }
    case DrillKind::command:
        break;
    }
    const double r = radius(size);
    // Where large panels overlap, the one with the higher index wins.
    for (int i = panels - 1; i >= 0; --i) {
        if (insideRoundedSquare(point, center(i, size), r))
            return i;
    }
    return std::nullopt;
}

// ---- figures -----------------------------------------------------------------------------------------------------

bool DrillModel::accepting() const
{
    return ready() && !m_paused && !m_completedAt && m_phase == DrillPhase::live;
}

double DrillModel::phaseElapsed() const
{
    return std::max(0.0, elapsed() - m_phaseStart);
}

double DrillModel::perspective() const
{
    // Until the signal the target stands at a fixed middle distance, whatever the clock shows.
    if (m_awaitSignal)
        return 0.6;
    // Clamping keeps the target fully near once travel has passed, which is the stop: with travel
    // 4 and hold 2, t stays 1 from second 4 to 6.
    const double t = std::clamp(phaseElapsed() / m_settings.travel, 0.0, 1.0);
    if (m_phase == DrillPhase::returning)
        return m_returnFrom * (1 - smoothstep(t));
    return smoothstep(t);
}

double DrillModel::radius(QSizeF size) const
{
    const double k = m_kind == DrillKind::biathlon ? 0.036 : 0.052;
    // At 1920 × 1080 with both scales at 1, a plate has a radius of 38.88 and a panel a half side
    // of 56.16.
    return sizeBase(size) * k * m_settings.size * m_targetScale;
}

QPointF DrillModel::center(int index, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    switch (m_kind) {
    case DrillKind::biathlon:
        // Plate 2 is the middle one. Centres lie 2.65 radii apart, more than the 2 at which plates
        // would touch, so they stay separate at any size.
        return {0.46 * w + (index - 2) * 2.65 * radius(size), 0.55 * h};
    case DrillKind::tunnel: {
        const double p = perspective();
        // The index is not used, as there is one target. From far to near, a side lane moves from
        // 0.075 to 0.265 of the width off centre, and the height from 0.43 to 0.60.
        return {w * (0.5 + m_lane * (0.075 + 0.19 * p)), h * (0.43 + 0.17 * p)};
    }
    case DrillKind::command:
        break;
    }
    // Two rows of three: index 4 is column 1, row 1, at 0.445 of the width and 0.68 of the height.
    const int column = index % 3;
    const int row = index / 3;
    return {w * (0.23 + 0.215 * column), h * (0.46 + 0.22 * row)};
}

QRectF DrillModel::paperRect(QSizeF size) const
{
    const double p = perspective();
    // The far paper has 22% of its near height. On a 1080-high landscape scene at scale 1 it grows
    // from about 71 to 324, with the 450:570 shape kept.
    const double height = sizeBase(size) * 0.3 * (0.22 + 0.78 * p) * m_settings.size * m_targetScale;
    const double width = height * 450.0 / 570.0;
    const QPointF c = center(0, size);
    return {c.x() - width / 2, c.y() - height / 2, width, height};
}

QRectF DrillModel::panelRect(int index, QSizeF size) const
{
    const double r = radius(size);
    const QPointF c = center(index, size);
    return {c.x() - r, c.y() - r, 2 * r, 2 * r};
}

bool DrillModel::symbolRule() const
{
    // m_round counts from 0, so a mixed drill gives colours in the first shown round, symbols in
    // the second, and so on.
    return m_settings.rule == DrillCommandRule::symbol
        || (m_settings.rule == DrillCommandRule::mixed && m_round % 2 == 1);
}

int DrillModel::commandIndex() const
{
    const auto slot = static_cast<std::size_t>(m_commandSlot);
    // Colours are 0 to 5 and symbols 6 to 11: symbol 3 in the chosen slot gives 9.
    return symbolRule() ? 6 + m_panelSymbols[slot] : m_panelColors[slot];
}

QString DrillModel::command() const
{
    const auto slot = static_cast<std::size_t>(m_commandSlot);
    return symbolRule() ? symbolTexts()[static_cast<std::size_t>(m_panelSymbols[slot])]
                        : colorTexts()[static_cast<std::size_t>(m_panelColors[slot])];
}

QString DrillModel::stageLabel() const
{
    QString label = QStringLiteral("RUNDA %1/%2").arg(m_round + 1).arg(m_settings.rounds);
    switch (m_phase) {
    case DrillPhase::between:
        return label + QStringLiteral(" • RESET MECHANIZMU");
    case DrillPhase::returning:
        return label + QStringLiteral(" • POWRÓT TARCZY");
    case DrillPhase::cue:
    case DrillPhase::live:
        break;
    }
    switch (m_kind) {
    case DrillKind::biathlon:
        return label + QStringLiteral(" • POZOSTAŁO %1 STRZAŁÓW").arg(plates - roundShots());
    case DrillKind::command: {
        const QString verb = m_phase == DrillPhase::cue ? QStringLiteral("SŁUCHAJ") : QStringLiteral("TRAF");
        return label + QStringLiteral(" • ") + verb + QStringLiteral(": ") + command();
    }
    case DrillKind::tunnel:
        break;
    }
    // The same moment at which perspective() reaches its end, so the label changes as the target
    // stops.
    return label + (phaseElapsed() >= m_settings.travel ? QStringLiteral(" • TARCZA ZATRZYMANA")
                                                        : QStringLiteral(" • DOJAZD TARCZY"));
}

QString DrillModel::sceneName() const
{
    return drillKindTitle(m_kind);
}

QString DrillModel::modeLabel() const
{
    return sceneName() + QStringLiteral(" / %1 rund / rozmiar %2%")
                             .arg(m_settings.rounds)
                             .arg(roundToInteger(m_settings.size * m_targetScale * 100));
}

int DrillModel::goalCount() const
{
    return m_kind == DrillKind::biathlon ? m_settings.rounds * plates : m_settings.rounds;
}

QString DrillModel::scoringMode() const
{
    return QStringLiteral("challenge");
}

int DrillModel::cleared() const
{
    return static_cast<int>(
        std::ranges::count_if(m_shots, [](const ArenaShot &shot) { return shot.target.has_value(); }));
}

int DrillModel::checkpointVersion() const
{
    // Rises by one for a shot and by one for a finished round, so a shot that ends its round adds
    // two.
    return static_cast<int>(m_shots.size() + m_stages.size());
}

std::optional<QString> DrillModel::outcome() const
{
    if (!m_completedAt)
        return std::nullopt;
    // A round can't yield more hits than its goal, as closed plates are skipped and a hit ends the
    // other kinds' rounds, so equality means every target was hit.
    return cleared() == goalCount() ? QStringLiteral("targets_cleared") : QStringLiteral("round_limit");
}

// ---- results -----------------------------------------------------------------------------------------------------

Json DrillModel::roundResult(bool active) const
{
    QString name = QStringLiteral("Runda %1").arg(m_round + 1);
    if (m_kind == DrillKind::command)
        name += QStringLiteral(" — ") + command();
    if (active)
        name += QStringLiteral(" — w toku");
    std::int64_t hits = 0;
    std::int64_t points = 0;
    const auto first = m_shots.begin() + m_roundFirstShot;
    for (auto shot = first; shot != m_shots.end(); ++shot) {
        hits += shot->target ? 1 : 0;
        points += shot->points.value_or(0);
    }
    Json result = Json::object();
    result["name"] = toUtf8(name);
    result["goal"] = std::int64_t{m_kind == DrillKind::biathlon ? plates : 1};
    result["active"] = active;
    // Counted from the moment answers were accepted, so a command's cue is left out.
    result["duration"] = elapsed() - m_responseStart;
    result["shots"] = static_cast<std::int64_t>(m_shots.end() - first);
    result["hits"] = hits;
    result["points"] = points;
    if (m_kind == DrillKind::command) {
        result["command"] = toUtf8(command());
        // The first shot gives the reaction even if it missed; a round without shots has no such
        // entry.
        if (first != m_shots.end())
            result["reaction"] = std::max(0.0, first->time - m_responseStart);
    }
    return result;
}

ArenaSession DrillModel::snapshot(bool interrupted) const
{
    ArenaSession::Fields fields = sessionFields(interrupted);
    fields.goalCount = goalCount();
    fields.moving = true;
    fields.modeLabel = modeLabel();
    fields.outcome = outcome();
    Json settings = m_settings.toJson();
    settings["challenge"] = toUtf8(QStringLiteral("drill_") + drillKindName(m_kind));
    settings["targetScale"] = m_targetScale;
    Json stages = Json::array();
    for (const Json &stage : m_stages)
        stages.push_back(stage);
    // A round in progress is added as active, so the list can be one longer than finishedRounds. A
    // round still in its cue is left out, since its answer time has not begun.
    if (ready() && !m_completedAt && m_phase == DrillPhase::live)
        stages.push_back(roundResult(true));
    settings["stages"] = std::move(stages);
    settings["finishedRounds"] = static_cast<std::int64_t>(m_stages.size());
    fields.sessionSettings = std::move(settings);
    return ArenaSession(std::move(fields));
}

} // namespace velkor
