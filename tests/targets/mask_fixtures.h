#pragma once

#include "targets/target_alpha_mask.h"
#include "support/wait_limits.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFuture>
#include <QImage>
#include <QTest>

namespace velkor::test {

// A PNG made for a test: a fully opaque body rectangle on a fully transparent margin.
inline QByteArray bodyPng(QSize size, QRect body)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = body.top(); y <= body.bottom(); ++y) {
        for (int x = body.left(); x <= body.right(); ++x)
            image.setPixelColor(x, y, QColor(200, 30, 30, 255));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline TargetAlphaMask maskFromPng(const QByteArray &png)
{
    return TargetAlphaMask::fromImage(QImage::fromData(png, "PNG"));
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs the event loop until the load has finished (the mask is stored from the event loop).
inline bool finishes(const QFuture<void> &future)
{
    return test::waitFor([&future] { return future.isFinished(); }, 20000);
}

// The Polish text a failed load carries, or "" when it did not fail.
inline QString failureOf(QFuture<void> future)
{
    try {
        future.waitForFinished();
    } catch (const TargetImageError &error) {
        return error.text();
    }
    return {};
}

} // namespace velkor::test
