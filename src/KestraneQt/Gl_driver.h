#ifndef KESTRANE_GL_DRIVER_H
#define KESTRANE_GL_DRIVER_H

namespace QV {

// Has the OpenGL driver loaded by the event loop's next round, once per process, so that the
// first model opened does not wait for it. The first GL context of a process loads and links the
// driver (Mesa's software renderer with its LLVM): that was most of the time between the Open
// dialog's Return and the first model on the screen, while PyMOL's window has its driver from its
// start on. Later contexts cost little.
void load_gl_driver_soon();

}  // namespace QV

#endif
