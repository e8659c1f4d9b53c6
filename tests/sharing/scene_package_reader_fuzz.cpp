// The reader's fuzz entry: any bytes as a package file. The reader may give a root object or refuse the bytes
// with a package text; anything else (another exception, a crash, a sanitizer report) is a fault. libFuzzer calls
// it when `tools/fuzz/run_fuzz scene_package_reader` builds it with clang; the corpus test calls it on every kept
// corpus file.

#include "sharing/scene_package_reader.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    try {
        const velkor::Json root = velkor::readScenePackage(input);
        if (!root.is_object())
            std::abort();
    } catch (const velkor::FormatError &) {
    } catch (const std::exception &error) {
        std::fprintf(stderr, "the reader let through: %s\n", error.what());
        std::abort();
    }
    return 0;
}
