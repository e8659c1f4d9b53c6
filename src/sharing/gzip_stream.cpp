#include "sharing/gzip_stream.h"

#include "platform/job_pool.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <utility>

#include <QList>

namespace velkor {

namespace {

constexpr int gzipWindowBits = 15 + 16; // the largest window, with a gzip header and trailer
constexpr int defaultMemoryLevel = 8;
constexpr qint64 chunkBytes = 64 * 1024;

QString zlibMessage(const z_stream &stream, int code)
{
    if (stream.msg)
        return QString::fromLatin1(stream.msg);
    return QStringLiteral("zlib error %1").arg(code);
}

// Ends the zlib stream on every way out.
struct InflateStream {
    z_stream stream{};
    bool open = false;
    ~InflateStream()
    {
        if (open)
            inflateEnd(&stream);
    }
};

struct DeflateStream {
    z_stream stream{};
    bool open = false;
    ~DeflateStream()
    {
        if (open)
            deflateEnd(&stream);
    }
};

// Output gathered in blocks of a fixed size: a single buffer growing toward the cap would be copied as it grows
// and for a moment be held twice. Joining frees each block once it is copied, so the joined text is held about
// once as well.
class OutputBlocks {
public:
    static constexpr qsizetype blockBytes = 1 << 20;

    qint64 size() const { return m_size; }

    void append(const char *data, qsizetype length)
    {
        while (length > 0) {
            if (m_blocks.isEmpty() || m_blocks.last().size() == blockBytes) {
                m_blocks.append(QByteArray());
                m_blocks.last().reserve(blockBytes);
            }
            QByteArray &block = m_blocks.last();
            const qsizetype taken = std::min(length, blockBytes - block.size());
            block.append(data, taken);
            data += taken;
            length -= taken;
            m_size += taken;
        }
    }

    QByteArray join()
    {
        QByteArray joined;
        joined.reserve(static_cast<qsizetype>(m_size));
        for (QByteArray &block : m_blocks)
            joined.append(std::exchange(block, QByteArray()));
        m_blocks.clear();
        return joined;
    }

private:
    QList<QByteArray> m_blocks;
    qint64 m_size = 0;
};

GzipUnpackResult damaged(const QString &error)
{
    GzipUnpackResult result;
    result.status = GzipUnpackResult::Status::damaged;
    result.error = error;
    return result;
}

GzipUnpackResult withStatus(GzipUnpackResult::Status status)
{
    GzipUnpackResult result;
    result.status = status;
    return result;
}

} // namespace

std::optional<QByteArray> gzipCompress(const QByteArray &bytes, int level, std::int64_t maxOutputBytes)
{
    DeflateStream deflater;
    if (deflateInit2(&deflater.stream, level, Z_DEFLATED, gzipWindowBits, defaultMemoryLevel, Z_DEFAULT_STRATEGY)
        != Z_OK)
        throw std::runtime_error("gzip: cannot start the compressor");
    deflater.open = true;

    // The most deflate can produce, but never more than the caller takes: the output is not copied as it grows.
    QByteArray output;
    output.reserve(static_cast<qsizetype>(
        std::min<std::int64_t>(deflateBound(&deflater.stream, static_cast<uLong>(bytes.size())), maxOutputBytes + chunkBytes)));
    std::array<unsigned char, chunkBytes> buffer;
    const auto *next = reinterpret_cast<const unsigned char *>(bytes.constData());
    qint64 remaining = bytes.size();
    int flush = Z_NO_FLUSH;
    int code = Z_OK;
    while (code != Z_STREAM_END) {
        if (deflater.stream.avail_in == 0 && flush == Z_NO_FLUSH) {
            // zlib counts input in unsigned int: feed large inputs in slices.
            const uInt slice = static_cast<uInt>(std::min<qint64>(remaining, 1 << 30));
            deflater.stream.next_in = const_cast<unsigned char *>(next);
            deflater.stream.avail_in = slice;
            next += slice;
            remaining -= slice;
            if (remaining == 0)
                flush = Z_FINISH;
        }
        deflater.stream.next_out = buffer.data();
        deflater.stream.avail_out = static_cast<uInt>(buffer.size());
        code = deflate(&deflater.stream, flush);
        if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR)
            throw std::runtime_error(zlibMessage(deflater.stream, code).toStdString());
        output.append(reinterpret_cast<const char *>(buffer.data()),
                      static_cast<qsizetype>(buffer.size() - deflater.stream.avail_out));
        if (output.size() > maxOutputBytes)
            return std::nullopt;
    }
    return output;
}

GzipUnpackResult gunzip(QIODevice &input, std::int64_t maxOutputBytes, std::int64_t maxInputBytes)
{
    InflateStream inflater;
    if (inflateInit2(&inflater.stream, gzipWindowBits) != Z_OK)
        return damaged(QStringLiteral("gzip: cannot start the decompressor"));
    inflater.open = true;

    OutputBlocks output;
    std::array<char, chunkBytes> in;
    std::array<char, chunkBytes> out;
    qint64 inputTotal = 0;
    bool memberOpen = false; // a member has begun and not yet ended
    bool sawMember = false;

    while (true) {
        // A package on a slow stick takes minutes: at the program's end the read stops here, between two pieces.
        stopReadingAtQuit();
        const qint64 got = input.read(in.data(), chunkBytes);
        if (got < 0)
            return damaged(input.errorString());
        if (got == 0)
            break;
        inputTotal += got;
        if (inputTotal > maxInputBytes)
            return withStatus(GzipUnpackResult::Status::inputTooLarge);

        inflater.stream.next_in = reinterpret_cast<unsigned char *>(in.data());
        inflater.stream.avail_in = static_cast<uInt>(got);
        while (true) {
            if (!memberOpen) {
                if (inflater.stream.avail_in == 0)
                    break;
                // Another member follows the last one; a stream is one or more whole members.
                if (sawMember && inflateReset(&inflater.stream) != Z_OK)
                    return damaged(QStringLiteral("gzip: cannot restart the decompressor"));
                memberOpen = true;
                sawMember = true;
            }
            inflater.stream.next_out = reinterpret_cast<unsigned char *>(out.data());
            inflater.stream.avail_out = static_cast<uInt>(out.size());
            const int code = inflate(&inflater.stream, Z_NO_FLUSH);
            if (code == Z_BUF_ERROR && inflater.stream.avail_in == 0)
                break; // nothing pending: the next chunk goes on
            if (code != Z_OK && code != Z_STREAM_END)
                return damaged(zlibMessage(inflater.stream, code));
            const qsizetype produced = static_cast<qsizetype>(out.size() - inflater.stream.avail_out);
            if (output.size() + produced > maxOutputBytes)
                return withStatus(GzipUnpackResult::Status::tooLarge);
            output.append(out.data(), produced);
            if (code == Z_STREAM_END)
                memberOpen = false;
            else if (inflater.stream.avail_in == 0 && inflater.stream.avail_out != 0)
                break; // all of the chunk taken and nothing held back
        }
    }
    if (!sawMember || memberOpen)
        return damaged(QStringLiteral("gzip: the stream ends early"));
    GzipUnpackResult result;
    result.bytes = output.join();
    return result;
}

} // namespace velkor
