// How much the program's repeated music loses or adds where the track ends and starts again.
//
// The music goes the program's own way (MusicPlayer's play with the repeat on, over SDL2_mixer)
// into SDL's disk driver, which writes the mixed output
// to a file in real time. The track is a rising sweep, so each start-over shows as the pitch
// falling back to its lowest: the time from one start-over to the next, less the track's own
// length as decoded by mpg123 (the mixer's decoder, so any silence the file holds at its ends
// is counted in), is what the repeat added (silence) or cut off (the end of the track).

#include "platform/audio/sdlaudio.h"
#include "platform/media/musicplayer.h"

#include "median.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <SDL_mixer.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Below this a 16-bit sample counts as silent; a tone at any audible level crosses it in one
// sample, so only a stretch of several such samples is a silence.
constexpr int kSilentLevel = 8;
constexpr int kShortestSilence = 3; // sample frames

struct Decoded {
    double seconds = 0;
    double leadingMs = 0;
    double trailingMs = 0;
};

bool isSilent(const qint16 *frame, int channels)
{
    for (int c = 0; c < channels; ++c)
        if (std::abs(int(frame[c])) > kSilentLevel)
            return false;
    return true;
}

// Silent runs of `samples` (interleaved, `channels` a frame), in frames: where each begins and
// how long it is.
std::vector<std::pair<size_t, size_t>> silences(const std::vector<qint16> &samples, int channels)
{
    std::vector<std::pair<size_t, size_t>> runs;
    const size_t frames = samples.size() / size_t(channels);
    size_t start = 0;
    bool inRun = false;
    for (size_t f = 0; f <= frames; ++f) {
        const bool silent = f < frames && isSilent(&samples[f * size_t(channels)], channels);
        if (silent && !inRun) {
            start = f;
            inRun = true;
        } else if (!silent && inRun) {
            if (f - start >= size_t(kShortestSilence))
                runs.emplace_back(start, f - start);
            inRun = false;
        }
    }
    return runs;
}

std::optional<Decoded> decode(const QString &file)
{
    int error = MPG123_OK;
    mpg123_handle *handle = mpg123_new(nullptr, &error);
    if (!handle)
        return std::nullopt;
    std::optional<Decoded> result;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_open(handle, QFile::encodeName(file).constData()) == MPG123_OK &&
        mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK) {
        mpg123_format_none(handle);
        mpg123_format(handle, rate, channels, MPG123_ENC_SIGNED_16);
        std::vector<qint16> samples;
        std::vector<unsigned char> buffer(65536);
        size_t done = 0;
        int status = MPG123_OK;
        while ((status = mpg123_read(handle, buffer.data(), buffer.size(), &done)) == MPG123_OK ||
               status == MPG123_NEW_FORMAT) {
            const auto *begin = reinterpret_cast<const qint16 *>(buffer.data());
            samples.insert(samples.end(), begin, begin + done / 2);
        }
        const auto *begin = reinterpret_cast<const qint16 *>(buffer.data());
        samples.insert(samples.end(), begin, begin + done / 2);
        const size_t frames = samples.size() / size_t(channels);
        if (frames > 0) {
            Decoded d;
            d.seconds = double(frames) / double(rate);
            const auto runs = silences(samples, channels);
            const double msPerFrame = 1000.0 / double(rate);
            if (!runs.empty() && runs.front().first == 0)
                d.leadingMs = double(runs.front().second) * msPerFrame;
            if (!runs.empty() && runs.back().first + runs.back().second == frames)
                d.trailingMs = double(runs.back().second) * msPerFrame;
            result = d;
        }
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return result;
}

int usage()
{
    std::fprintf(stderr, "usage: bench_loopgap [--rounds N] [MUSIC_FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    int rounds = 6;
    QString music = QStringLiteral(SOREL_LOOP_SWEEP);
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (!arg.startsWith('-'))
            music = QFile::decodeName(arg);
        else
            return usage();
    }
    if (music.isEmpty())
        return usage();
    music = QFileInfo(music).absoluteFilePath();

    QTemporaryDir folder;
    const QString recording = folder.filePath(QStringLiteral("mixed.raw"));
    if (!folder.isValid() || !QFile::copy(music, folder.filePath(sorel::kMusicFile)) ||
        !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "bench_loopgap: cannot prepare a folder for %s\n", qPrintable(music));
        return 1;
    }
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(recording));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const std::optional<Decoded> file = decode(music);
    if (!file) {
        std::fprintf(stderr, "bench_loopgap: mpg123 cannot decode %s\n", qPrintable(music));
        return 1;
    }

    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    {
        sorel::MusicPlayer player;
        player.play(true);
        if (!Mix_PlayingMusic() || !Mix_QuerySpec(&rate, &format, &channels)) {
            std::fprintf(stderr, "bench_loopgap: the music does not play\n");
            return 1;
        }
        QEventLoop loop;
        QTimer::singleShot(int((rounds + 0.5) * file->seconds * 1000) + 500, &loop,
                           &QEventLoop::quit);
        loop.exec();
        player.stop();
    }
    sorel::sdlaudio::close();
    if (format != AUDIO_S16SYS) {
        std::fprintf(stderr, "bench_loopgap: the output is not 16-bit\n");
        return 1;
    }

    QFile raw(recording);
    if (!raw.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_loopgap: no recording at %s\n", qPrintable(recording));
        return 1;
    }
    const QByteArray bytes = raw.readAll();
    std::vector<qint16> samples(size_t(bytes.size()) / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);

    // Each upward zero crossing of the first channel; a swing counts only once it leaves the
    // silent level, so that decoder noise in a silence makes none.
    std::vector<size_t> crossings;
    const size_t frames = samples.size() / size_t(channels);
    int side = 0;
    for (size_t f = 0; f < frames; ++f) {
        const int x = samples[f * size_t(channels)];
        if (x < -kSilentLevel) {
            side = -1;
        } else if (x > kSilentLevel) {
            if (side < 0)
                crossings.push_back(f);
            side = 1;
        }
    }
    // The sweep's periods shorten through the track; a period several times the one before it
    // is the pitch falling back, the track starting over. The first sound is left out: it
    // follows the output's own silence, while every start-over follows the same end of track,
    // so that they all fall at the same point of their first period.
    std::vector<size_t> starts;
    for (size_t i = 2; i < crossings.size(); ++i)
        if (crossings[i] - crossings[i - 1] > 3 * (crossings[i - 1] - crossings[i - 2]))
            starts.push_back(crossings[i]);

    const double msPerFrame = 1000.0 / rate;
    const double trackMs = file->seconds * 1000.0;
    std::vector<double> added;
    std::vector<double> lost;
    for (size_t k = 1; k < starts.size(); ++k) {
        const double round = double(starts[k] - starts[k - 1]) * msPerFrame;
        added.push_back(std::max(0.0, round - trackMs));
        lost.push_back(std::max(0.0, trackMs - round));
    }
    size_t silent = 0;
    for (const auto &run : silences(samples, channels))
        if (run.first > 0 && run.first + run.second < frames)
            ++silent;

    std::printf("music            %s, %.3f s as decoded, %.2f ms of silence at its start and "
                "%.2f ms at its end\n",
                qPrintable(QFileInfo(music).fileName()), file->seconds, file->leadingMs,
                file->trailingMs);
    std::printf(
        "rounds           %zu whole rounds between start-overs, %zu silences within the sound\n",
        added.size(), silent);
    for (size_t k = 0; k < added.size(); ++k)
        std::printf("  round %zu: %+.2f ms against the track\n", k + 1, added[k] - lost[k]);
    if (added.empty()) {
        std::printf("no start-over was heard\n");
        return 1;
    }
    const double worstAdded = *std::max_element(added.begin(), added.end());
    const double worstLost = *std::max_element(lost.begin(), lost.end());
    std::printf("loop gap         %.2f ms added at most (median %.2f), %.2f ms of the track cut "
                "at most\n",
                worstAdded, median(added), worstLost);
    // A restart by a poll lands anywhere within its tick, so the worst start-over is the figure.
    std::printf("= loop_gap_ms %.2f\n", worstAdded);
    std::printf("= loop_cut_ms %.2f\n", worstLost);
    return 0;
}
