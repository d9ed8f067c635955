// The instrument's module as a host meets it: what it exports, and what loading it maps.

#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tools/PluginInstance.h"
#include "tools/PluginModule.h"
#include "vst3/support/IAudioProcessor.h"
#include "tests/support/TestPaths.h"

using namespace kep;

namespace {

// The defined global symbols of a 64-bit shared object's dynamic symbol table: what dlsym finds.
std::set<std::string> dynamicExports(const std::string& file) {
    // The whole file is read into memory, and a file shorter than an ELF header yields an empty
    // set.
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (bytes.size() < sizeof(Elf64_Ehdr)) return names;
    Elf64_Ehdr header;
    // The header is copied out with memcpy, so no struct is read misaligned from the char buffer.
    std::memcpy(&header, bytes.data(), sizeof header);
    // An entry that lies past the end of the file comes back zeroed, so its type is SHT_NULL and
    // the loop below skips it.
    auto sectionAt = [&](size_t index) {
        Elf64_Shdr section{};
        const size_t at = header.e_shoff + index * sizeof(Elf64_Shdr);
        if (at + sizeof section <= bytes.size()) std::memcpy(&section, bytes.data() + at, sizeof section);
        return section;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = sectionAt(i);
        if (symbols.sh_type != SHT_DYNSYM) continue;
        // The dynamic symbol table's sh_link gives the index of the string table that holds its
        // names.
        const Elf64_Shdr strings = sectionAt(symbols.sh_link);
        for (size_t at = symbols.sh_offset; at + sizeof(Elf64_Sym) <= symbols.sh_offset + symbols.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, bytes.data() + at, sizeof symbol);
            const int binding = ELF64_ST_BIND(symbol.st_info);
            // Undefined entries are imports and local ones are hidden from dlsym, so only defined
            // global or weak symbols count; this also drops the table's null first entry.
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
            // The name's offset is checked to lie inside the file before it is read as a C string.
            if (strings.sh_offset + symbol.st_name < bytes.size()) names.insert(bytes.data() + strings.sh_offset + symbol.st_name);
        }
    }
    return names;
}

std::vector<std::string> mappedObjects() {
    std::vector<std::string> names;
    // The callback runs once for each loaded object, and returning 0 keeps the walk going; a null
    // name is stored as an empty string.
    dl_iterate_phdr([](dl_phdr_info* info, size_t, void* data) {
        static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name ? info->dlpi_name : "");
        return 0;
    }, &names);
    return names;
}

} // namespace

TEST(SampleBundle, ExportsOnlyTheModuleEntryPoints) {
    const std::string module = PluginModule::modulePath(kep::test::sampleBundle()).string();
    // The set must match exactly, so any extra exported symbol fails the test.
    EXPECT_EQ(dynamicExports(module), (std::set<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit"}));
}

TEST(SampleBundle, PlayingMapsNoAudioFileLibraries) {
    // The decoders and the converter serve only imported files; a host that loads the instrument
    // and plays it never maps them, nor the libraries they pull in.
    PluginModule module(kep::test::sampleBundle());
    {
        PluginInstance instance(module);
        // A realtime setup at 48000 Hz with one queued note-on and a processed 256-frame block
        // makes the instrument actually play before the mapped objects are listed.
        instance.startProcessing(48000, 256, vst3::kRealtime);
        instance.processData().inputEvents().addNoteOn(0, 0, 60, 1.0f);
        EXPECT_EQ(instance.processBlock(256), vst3::kResultOk);
        instance.stopProcessing();
        for (const std::string& name : mappedObjects()) {
            // Each name is matched with its leading slash as a substring, so the check catches the
            // library in any directory and with any version suffix.
            for (const char* library : {"/libavformat.so", "/libavcodec.so", "/libsndfile.so", "/libsoxr.so"}) {
                EXPECT_EQ(name.find(library), std::string::npos) << name;
            }
        }
        EXPECT_TRUE(instance.shutdown().empty());
    }
    EXPECT_TRUE(module.unload().empty());
}
