// The sounds of the bundle: shot and impact sounds and the intro soundtrack synthesised here, spoken lines
// from espeak-ng (MP3 through lame for the ".mp3" names): the ready command and the drills' commands.
#include "asset_recipe.h"
#include "sound_synth.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>
#include <cstdio>

namespace velkor::forge {

namespace {

using std::numbers::pi;

// Cuts or pads the samples to exactly the given length, fades out the last quarter and then sets
// the peak to 0.89. The vector is taken by value, so the caller's buffer stays as it was.
Sound monoOf(std::vector<float> samples, double seconds)
{
    samples.resize(size_t(seconds * sampleRate), 0.0f);
    // A short fade at the end so a cut tail never clicks.
    const size_t fade = size_t(0.25 * seconds * sampleRate);
    // Runs backwards from the end: i = 0 is the last sample and is multiplied by 0, and the factor
    // climbs towards 1 at the start of the fade. For 0.9 s the fade covers the final 0.225 s.
    for (size_t i = 0; i < fade; ++i)
        samples[samples.size() - 1 - i] *= float(i) / float(fade);
    Sound sound{sampleRate, 1, std::move(samples)};
    // Comes after the fade so that the peak is measured on the samples that are really written.
    normalise(sound, 0.89f);
    return sound;
}

// The 0.9 s matches the length addGunshot writes, so monoOf cuts nothing here and only fades and
// levels.
QByteArray shotSound()
{
    std::vector<float> mono;
    addGunshot(mono, 0.0, 1.0f, 7);
    return encodeWav(monoOf(mono, 0.9));
}

// The longest partial of the ring is still at about 9 % after 1.3 s (exp(-1.3 / 0.55)), so the
// fade in monoOf is what brings it down to silence.
QByteArray steelHitSound()
{
    std::vector<float> mono;
    addSteelRing(mono, 0.0, 1.0f, 11);
    return encodeWav(monoOf(mono, 1.3));
}

QByteArray paperHitSound()
{
    std::vector<float> mono;
    addPaperThud(mono, 0.0, 1.0f, 13);
    return encodeWav(monoOf(mono, 0.28));
}

// Blocks until the program ends. A failed start, more than 60 s, a crash and a non-zero exit code
// all count as failure and are reported on stderr. The arguments go over as a list without a
// shell, so a spoken line with spaces stays one argument.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "asset_forge: %s failed: %s\n", qPrintable(program),
                     qPrintable(process.readAllStandardError() + process.errorString()));
        return false;
    }
    return true;
}

// The line spoken by espeak-ng in `voice`, resampled to 44.1 kHz with a short lead-in and tail; none when
// the speech program fails.
std::optional<Sound> spoken(const QString &voice, const QString &text)
{
    // Removed with its contents when the function returns, on the early exits too, so the WAV has
    // to be read completely before then.
    QTemporaryDir folder;
    const QString wavFile = folder.filePath("line.wav");
    // A slightly slow, low delivery reads as a range officer's command.
    if (!run("espeak-ng", {"-v", voice, "-s", "135", "-p", "38", "-a", "180", "-w", wavFile, text}))
        return std::nullopt;
    QFile file(wavFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<Sound> raw = decodeWav(file.readAll());
    if (!raw || raw->channels != 1 || raw->samples.empty())
        return std::nullopt;
    // The result starts with 0.08 s of silence (3528 samples at 44.1 kHz), and the speech is
    // appended behind it.
    Sound sound{sampleRate, 1, std::vector<float>(size_t(0.08 * sampleRate), 0.0f)};
    // Input samples advanced per output sample. Speech at 22050 Hz gives 0.5, so 1000 input
    // samples become 2000 output samples.
    const double step = double(raw->rate) / sampleRate;
    const size_t count = size_t(double(raw->samples.size()) / step);
    for (size_t i = 0; i < count; ++i) {
        // Linear interpolation: with step 0.5, i = 3 gives position 1.5, halfway between input
        // samples 1 and 2. Behind the last input sample there is no neighbour, so b falls back to
        // a and the value is held.
        const double position = i * step;
        const size_t k = size_t(position);
        const float a = raw->samples[k];
        const float b = k + 1 < raw->samples.size() ? raw->samples[k + 1] : a;
        sound.samples.push_back(a + float(position - double(k)) * (b - a));
    }
    sound.samples.resize(sound.samples.size() + size_t(0.15 * sampleRate), 0.0f);
    normalise(sound, 0.89f);
    return sound;
}

// An empty array means that the speech could not be made.
QByteArray spokenWav(const QString &voice, const QString &text)
{
    const std::optional<Sound> sound = spoken(voice, text);
    return sound ? encodeWav(*sound) : QByteArray();
}

// Goes through temporary files because lame is given paths for its input and output. As in
// spokenWav, an empty array reports failure at whichever step it happened.
QByteArray spokenMp3(const QString &voice, const QString &text)
{
    const std::optional<Sound> sound = spoken(voice, text);
    if (!sound)
        return {};
    QTemporaryDir folder;
    const QString wavFile = folder.filePath("line.wav");
    const QString mp3File = folder.filePath("line.mp3");
    QFile wav(wavFile);
    if (!wav.open(QIODevice::WriteOnly) || wav.write(encodeWav(*sound)) < 0)
        return {};
    // QFile buffers its writes; closing flushes them, so lame finds the whole file.
    wav.close();
    if (!run("lame", {"--quiet", "-m", "m", "-b", "96", wavFile, mp3File}))
        return {};
    QFile mp3(mp3File);
    return mp3.open(QIODevice::ReadOnly) ? mp3.readAll() : QByteArray();
}

// The 8.4 s soundtrack of the start-up film: a low pad, the shooter's shot at 1.65 s, a whoosh into the
// steel plate, two hits on steel at 3.05 s and 3.65 s, a riser into the title at 4.85 s and a held chord
// that fades out by the end.
QByteArray introSoundtrack()
{
    // The times below are absolute seconds on this one timeline. The 4.85 s title cue occurs in
    // the pad and in the riser loop, so moving it means changing each place.
    constexpr double length = 8.4;
    // Rounded, not truncated, so a product landing a hair under 370440 does not lose a frame.
    const size_t frames = size_t(std::lround(length * sampleRate));
    std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
    // Mixes a mono track into both sides with a gain for each; unequal gains move it off centre,
    // as 1.0 and 0.8 do for the shot, which leans left. Tracks may be shorter than the film: the
    // shot's buffer ends at 2.55 s.
    auto addCentre = [&](const std::vector<float> &mono, float panLeft, float panRight) {
        for (size_t i = 0; i < frames && i < mono.size(); ++i) {
            left[i] += mono[i] * panLeft;
            right[i] += mono[i] * panRight;
        }
    };

    // Both sides draw in turn from one noise source but keep their own filter state, so the wind
    // differs left and right while the sine pad is identical on both.
    NoiseSource noise(99);
    LowPass windL{0.02f}, windR{0.02f};
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / sampleRate;
        const double fadeIn = std::min(1.0, t / 0.9);
        const double fadeOut = std::clamp((length - t) / 1.4, 0.0, 1.0);
        // Moves between 0.5 and 1.0, one cycle taking about 5.6 s.
        const double swell = 0.75 + 0.25 * std::sin(2 * pi * 0.18 * t);
        const double pad = 0.16 * std::sin(2 * pi * 55.0 * t) + 0.09 * std::sin(2 * pi * 82.4 * t + 0.7)
                           + 0.05 * std::sin(2 * pi * 110.0 * t + 1.3);
        const double level = fadeIn * fadeOut * swell * (t < 4.85 ? 1.0 : 0.55);
        left[i] += float(pad * level) + windL(noise.next()) * float(0.9 * level);
        right[i] += float(pad * level) + windR(noise.next()) * float(0.9 * level);
    }

    std::vector<float> shot;
    addGunshot(shot, 1.65, 0.95f, 21);
    addCentre(shot, 1.0f, 0.8f);

    // The cut to the steel plate: filtered noise sweeping up and down around 2.78 s.
    std::vector<float> whoosh(frames, 0.0f);
    LowPass sweep{0.02f};
    NoiseSource whooshNoise(5);
    for (size_t i = size_t(2.45 * sampleRate); i < size_t(3.0 * sampleRate); ++i) {
        const double t = double(i) / sampleRate;
        // Goes from 0 at 2.45 s to 1 at 3.0 s. sin(pi * k) is therefore 0 at both ends and largest
        // at 2.725 s, so the whoosh starts and stops without a step while the filter coefficient
        // goes from 0.02 to 0.27 and back.
        const double k = (t - 2.45) / 0.55;
        sweep.coefficient = float(0.02 + 0.25 * std::sin(pi * k));
        whoosh[i] = sweep(whooshNoise.next()) * float(0.5 * std::sin(pi * k));
    }
    addCentre(whoosh, 0.7f, 1.0f);

    std::vector<float> steel;
    // Both hits share one buffer because the first ring lasts until 4.35 s and overlaps the
    // second. Each has a quieter shot 12 ms ahead of it, and the seeds come from the hit time so
    // the two do not use the same noise.
    for (double hit : {3.05, 3.65}) {
        addGunshot(steel, hit - 0.012, 0.45f, uint32_t(hit * 100));
        addSteelRing(steel, hit, 0.55f, uint32_t(hit * 10));
    }
    addCentre(steel, 0.8f, 1.0f);

    // Riser into the title card, then a low hit and a chord.
    std::vector<float> title(frames, 0.0f);
    NoiseSource riserNoise(17);
    LowPass riserFilter{0.02f};
    for (size_t i = size_t(4.15 * sampleRate); i < frames; ++i) {
        const double t = double(i) / sampleRate;
        if (t < 4.85) {
            // Rises from 0 to 1 over the 0.7 s before the title. The noise grows with its square
            // and the tone linearly, so the tone is heard first and the noise catches up late.
            const double k = (t - 4.15) / 0.7;
            riserFilter.coefficient = float(0.02 + 0.3 * k);
            title[i] += riserFilter(riserNoise.next()) * float(0.6 * k * k)
                        + float(0.12 * k * std::sin(2 * pi * (220 + 440 * k) * t));
        } else {
            // Seconds since the title hit. The boom's sine and the chord's 0.3 s ramp are both 0
            // at a = 0, so this branch begins from silence.
            const double a = t - 4.85;
            const double fadeOut = std::clamp((length - t) / 1.5, 0.0, 1.0);
            const double boom = std::sin(2 * pi * (45 + 40 * std::exp(-a / 0.08)) * a) * std::exp(-a / 0.5) * 0.9;
            double chord = 0;
            // The frequency also serves as the phase of the slow 2 s tremolo, which keeps the four
            // notes from swelling together.
            for (double f : {220.0, 261.63, 329.63, 493.88})
                chord += std::sin(2 * pi * f * t) * 0.07 * (1 + 0.3 * std::sin(2 * pi * 0.5 * t + f));
            title[i] += float((boom + chord * std::min(1.0, a / 0.3)) * fadeOut);
        }
    }
    addCentre(title, 1.0f, 1.0f);

    Sound sound{sampleRate, 2, {}};
    sound.samples.resize(frames * 2);
    // Stereo samples are interleaved: frame i has left at 2i and right at 2i + 1.
    for (size_t i = 0; i < frames; ++i) {
        sound.samples[2 * i] = left[i];
        sound.samples[2 * i + 1] = right[i];
    }
    // One gain for both channels keeps the panning. It has to precede encodeWav, which would clip
    // the summed tracks wherever they pass full scale.
    normalise(sound, 0.89f);
    return encodeWav(sound);
}

// Only stores the maker; nothing is synthesised or spoken until the recipe's function is called.
AssetRecipe sound(const QString &path, const QString &summary, std::function<QByteArray()> make)
{
    return {path, summary, std::move(make)};
}

} // namespace

// Returns 30 recipes: six fixed ones and two for each of the twelve commands. The durations in the
// summaries are plain text, so a changed length in a maker has to be repeated here by hand.
std::vector<AssetRecipe> soundRecipes()
{
    std::vector<AssetRecipe> recipes{
        sound("assets/audio/shot-realistyczny.wav", "sound 0.90 s mono", shotSound),
        sound("assets/audio/steelHit.wav", "sound 1.30 s mono", steelHitSound),
        sound("assets/audio/paperHit.wav", "sound 0.28 s mono", paperHitSound),
        sound("assets/audio/startup-cinematic-v1.wav", "sound 8.40 s stereo", introSoundtrack),
        sound("assets/audio/strzelec-gotow-tovan.mp3", "speech pl mp3",
              [] { return spokenMp3("pl", QString::fromUtf8("Strzelec gotów")); }),
        sound("assets/audio/shooter-ready-en.wav", "speech en wav",
              [] { return spokenWav("en", "Shooter ready"); }),
    };
    // The drills' spoken commands: each colour and symbol in Polish (MP3) and in English (WAV).
    struct Command {
        // Used both in the file names and as the English text to speak.
        const char *name;
        const char *polish;
    };
    static constexpr Command commands[] = {
        {"red", "czerwony"},  {"blue", "niebieski"}, {"green", "zielony"},     {"yellow", "żółty"},
        {"orange", "pomarańczowy"}, {"purple", "fioletowy"}, {"circle", "koło"}, {"triangle", "trójkąt"},
        {"square", "kwadrat"}, {"star", "gwiazda"},   {"diamond", "romb"},      {"cross", "krzyż"},
    };
    for (const Command &command : commands) {
        const QString name = QString::fromLatin1(command.name);
        const QString polish = QString::fromUtf8(command.polish);
        // The lambdas capture their strings by value because they outlive this loop pass.
        recipes.push_back(sound("assets/audio/commands/" + name + "-tovan.mp3", "speech pl mp3",
                                [polish] { return spokenMp3("pl", polish); }));
        recipes.push_back(sound("assets/audio/commands/" + name + "-en.wav", "speech en wav",
                                [name] { return spokenWav("en", name); }));
    }
    return recipes;
}

} // namespace velkor::forge
