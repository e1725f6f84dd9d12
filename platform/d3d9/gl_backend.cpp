// OpenGL 2.1 backend (to come): until then the null backend stands in.
#include "platform/d3d9/internal.h"

namespace qv::d3d9
{
std::shared_ptr<CBackend> CreateGlBackend()
{
    return CreateNullBackend();
}
} // namespace qv::d3d9
