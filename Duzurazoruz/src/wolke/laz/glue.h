/* The LAZ decoder module translated to C, behind four calls. Every call returns 0 on success; otherwise it
 * writes the module's text, or one of ours, into `message` (NUL-terminated) and returns 1. Readers are
 * independent (a closed reader's module instance serves the next one), but the translated runtime keeps one
 * unwind target per process: callers serialise. */
#ifndef ORTVAL_WOLKE_LAZ_GLUE_H
#define ORTVAL_WOLKE_LAZ_GLUE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ortval_laz ortval_laz;

/* Copies the whole file into the module's memory and opens its point reader there. */
int ortval_laz_open(const uint8_t* bytes, uint64_t size, ortval_laz** out, char* message, size_t capacity);
void ortval_laz_header(const ortval_laz* laz, uint32_t* count, uint32_t* format, uint32_t* length);
/* The next n point records, each `length` bytes as the uncompressed LAS record. */
int ortval_laz_read(ortval_laz* laz, uint8_t* out, uint32_t n, char* message, size_t capacity);
void ortval_laz_close(ortval_laz* laz);

#ifdef __cplusplus
}
#endif

#endif
