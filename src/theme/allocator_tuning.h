#pragma once

// Keeps glibc from handing large freed blocks back to the kernel. Mesa's software rasteriser
// (llvmpipe, what a machine without a graphics processor renders with) allocates and frees
// multi-megabyte buffers every frame; with the default thresholds each frame pays for them
// again in page faults, which measured here as about half the cost of a busy frame. Call once,
// first thing in main(). Costs some retained memory (freed blocks are reused, not returned).
void tuneAllocatorForRendering();
