// provider-console-plugin-check FILE EXPORT
//
// Loads a plugin file the way the console does (dlopen with every symbol bound now), looks EXPORT up,
// makes sure the address found is code of a loaded library, and unloads the file again; exits with 0
// when all of that went through. The console starts this program for each plugin file before loading
// the file into its own process: the system's loader trusts the tables inside a file (its dynamic
// section, its symbol and hash tables), and a file damaged there ends the process that loads it. Here
// only this program ends, and the console skips the file.
//
// Exit codes: 0 loaded, found and unloaded; 1 wrong arguments; 2 not loadable; 3 no such export;
// 4 the export's address is no code. Ended by a signal: the file damaged the loader.
#include <cstdint>
#include <dlfcn.h>
#include <link.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct CodeSearch {
    std::uintptr_t address;
    bool found;
};

// Whether `address` lies in an executable loaded segment of any library of the process.
int find_code(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<CodeSearch*>(data);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) {
            continue;
        }
        const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        if (search->address >= start && search->address - start < segment.p_memsz) {
            search->found = true;
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A file that damages the loader ends this program with a signal; that is the answer, not a fault
    // worth a core file.
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    if (argc != 3) {
        ::_exit(1);
    }
    void* handle = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        ::_exit(2);
    }
    void* symbol = ::dlsym(handle, argv[2]);
    if (symbol == nullptr) {
        ::_exit(3);
    }
    CodeSearch search{reinterpret_cast<std::uintptr_t>(symbol), false};
    ::dl_iterate_phdr(find_code, &search);
    if (!search.found) {
        ::_exit(4);
    }
    // The console unloads the libraries it keeps at the end, which runs their finalisers: they are
    // tried here as well.
    ::dlclose(handle);
    // Straight out: no exit handlers of this program or of what the file left behind.
    ::_exit(0);
}
