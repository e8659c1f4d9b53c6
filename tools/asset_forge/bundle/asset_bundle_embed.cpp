// Puts the binary resource bundle made by asset_forge into the library and registers it when the library is
// loaded, so that ":/assets/…" resolves in the program and in every test binary.
#include <QResource>

#ifndef VELKOR_ASSET_RCC_FILE
#error "VELKOR_ASSET_RCC_FILE names the bundle to embed"
#endif

// The bytes are pulled in by the assembler: compiling them as a C++ array would take far longer.
__asm__(".section .rodata\n"
        ".balign 16\n"
        ".hidden velkor_asset_bundle_bytes\n"
        ".globl velkor_asset_bundle_bytes\n"
        "velkor_asset_bundle_bytes:\n"
        ".incbin \"" VELKOR_ASSET_RCC_FILE "\"\n"
        ".byte 0\n"
        ".previous\n");

extern "C" const unsigned char velkor_asset_bundle_bytes[];

namespace {

struct AssetBundleRegistration {
    AssetBundleRegistration() { QResource::registerResource(velkor_asset_bundle_bytes); }
    ~AssetBundleRegistration() { QResource::unregisterResource(velkor_asset_bundle_bytes); }
};

const AssetBundleRegistration registration;

} // namespace
