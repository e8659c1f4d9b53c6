#pragma once

// gzip (RFC 1952) on zlib. Unpacking reads its input chunk by chunk and stops as soon as the output passes a cap,
// so a small file that unpacks to gigabytes ("gzip bomb") never gets further than the cap.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <optional>

namespace velkor {

// `bytes` packed as one gzip member at `level` (0–9); nothing when the packed bytes would pass `maxOutputBytes`.
std::optional<QByteArray> gzipCompress(const QByteArray &bytes, int level, std::int64_t maxOutputBytes);

struct GzipUnpackResult {
    enum class Status { ok, tooLarge, inputTooLarge, damaged };
    Status status = Status::ok;
    QByteArray bytes; // for `ok`
    QString error;    // zlib's or the device's message, for `damaged`

    bool ok() const { return status == Status::ok; }
};

// Unpacks the gzip stream `input` holds from its current position to its end: one or more gzip members, nothing
// after them. `tooLarge` as soon as the output passes `maxOutputBytes`, `inputTooLarge` when more than
// `maxInputBytes` are read (a file that grows while it is read), `damaged` for anything zlib or the device refuses,
// including a stream that ends early. Throws JobStoppedAtQuit between two pieces once the program ends
// (job_pool.h).
GzipUnpackResult gunzip(QIODevice &input, std::int64_t maxOutputBytes, std::int64_t maxInputBytes);

} // namespace velkor
