#pragma once
// Every frame the renderer hands the GL new storage for the world's vertices, the bones and the
// instance rows, and a software rasteriser (llvmpipe) allocates and frees its own copies of
// them and of its binned triangles. By default the C library gives the freed top of the heap
// back to the system as soon as it passes a limit that it raises only as far as the blocks
// it has mapped, and the next frame faults the same pages in again: on llvmpipe, in the lawn
// view of the cast bench, about 1,500 page faults a frame and a fifth of the drawing thread's
// time. keep_frame_memory() keeps up to 256 MB of freed memory for reuse instead; the
// process's peak memory is what a frame needs anyway. Does nothing where the C library has no
// such setting (the browser build).
namespace fd::render {

void keep_frame_memory();

}  // namespace fd::render
