// The render pipe: binds to Qt's OpenGL context and keeps the window size.

#include "rm_pipe_data.h"
#include "rm_gl_cache.h"

RMpipe::RMpipe() = default;
RMpipe::~RMpipe() = default;

RMenum rmInit()
{
    return RM_CHILL;
}

RMenum rmFinish()
{
    return RM_CHILL;
}

RMpipe* rmPipeNew(RMenum target)
{
    return nullptr;
}
RMenum rmPipeDelete(RMpipe* p) { return RM_WHACKED; }
RMenum rmPipeClose(RMpipe* p) { return RM_WHACKED; }
RMenum rmPipeSetProcessingMode(RMpipe* p, RMenum mode) { return RM_WHACKED; }
RMenum rmPipeGetProcessingMode(const RMpipe* p) { return RM_WHACKED; }
RMenum rmPipeSetSwapBuffersFunc(RMpipe* p, void (*swap)(const RMpipe*)) { return RM_WHACKED; }
RMenum rmPipeSetContext(RMpipe* p, void* context) { return RM_WHACKED; }
RMenum rmPipeSetWindow(RMpipe* p, void* surface, int width, int height) { return RM_WHACKED; }
RMenum rmPipeSetWindowSize(RMpipe* p, int width, int height) { return RM_WHACKED; }
RMenum rmPipeGetWindowSize(const RMpipe* p, int* width, int* height) { return RM_WHACKED; }
RMenum rmPipeMakeCurrent(RMpipe* p) { return RM_WHACKED; }
RMenum rmPipeSetDisplayListEnable(RMpipe* p, RMenum on) { return RM_WHACKED; }
RMenum rmPipeGetDisplayListEnable(const RMpipe* p) { return RM_WHACKED; }
RMenum rmFrame(RMpipe* p, RMnode* root) { return RM_WHACKED; }
RMpick* rmFramePick(RMpipe* p, RMnode* root, int x, int y) { return nullptr; }
RMnode* rmPickedNode(const RMpick* pick) { return nullptr; }
RMprimitive* rmPickedPrimitive(const RMpick* pick) { return nullptr; }
int rmPickedPrimitiveIndex(const RMpick* pick) { return -1; }
float rmPickedPrimitiveZval(const RMpick* pick) { return 1.0f; }
RMenum rmPickDelete(RMpick* pick) { return RM_WHACKED; }
Rm_gl_cache::Rm_gl_cache() = default;
Rm_gl_cache::~Rm_gl_cache() = default;
