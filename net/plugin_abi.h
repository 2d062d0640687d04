#ifndef PC_NET_PLUGIN_ABI_H
#define PC_NET_PLUGIN_ABI_H
/* The boundary that plugins are written against, in C or C++. A plugin is a shared library named
 * "<name>.lanxiu_main" (the extension in any letter case) in the folder "plugins" beside the
 * program, with two C exports:
 *
 *   void _StartUp(PluginDescriptor** cell);
 *       Called once per scan of the plugins page. *cell is the descriptor shared by every plugin of
 *       the scan; a plugin sets the slots it wants with blocks it allocates with malloc. The host
 *       frees a block once no slot holds it any more: when a later plugin of the scan puts another
 *       block in its place, or after the scan. A slot left alone keeps what the previous plugin put
 *       there. A plugin that sets *cell to 0 has failed to start: it gets no row.
 *   intptr_t _windows(intptr_t window, uint32_t message, uintptr_t wparam, intptr_t lparam);
 *       Called like a window procedure when the user clicks the plugin's row: window 0, message 0,
 *       wparam the address of the context text "sub_user#provider#nickname#真" (GBK, NUL-ended;
 *       "假" for a sub-account), lparam 0. The text lives only for the call.
 *
 * Texts are GBK and NUL-ended; 0 is the empty text. The icon is a byte set: a 32-bit value 1, a
 * 32-bit byte count n, then the n bytes of a picture file (PNG, JPEG, BMP, ...). The host reads no
 * further than the block malloc gave: a text without its NUL ends there, and an icon whose count
 * runs past the block, or above 1 MiB, shows no picture.
 *
 * A file is loaded on trial in a child process before the console loads it, and a file that the
 * loader cannot take (damaged headers or tables) is skipped. Once loaded, plugins run inside the
 * console's process: a plugin whose own code crashes ends it. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PluginByteSet {
    int32_t one;
    int32_t size;
    unsigned char bytes[1];
} PluginByteSet;

/* Four slots of the platform's pointer size (16 bytes on 32-bit systems, 32 on 64-bit ones). */
typedef struct PluginDescriptor {
    char* plugin_name;
    PluginByteSet* plugin_icon;
    char* plugin_text1;
    char* plugin_text2;
} PluginDescriptor;

typedef void (*PluginStartUp)(PluginDescriptor** cell);
typedef intptr_t (*PluginWindowProc)(intptr_t window, uint32_t message, uintptr_t wparam, intptr_t lparam);

#ifdef __cplusplus
}
#endif

#endif
