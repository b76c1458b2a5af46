#include <orvek/cv/Init.h>

#include <opencv2/core.hpp>

#include <mutex>

namespace orvek::cv {

void init()
{
    registerValueTypes();
    static std::once_flag once;
    std::call_once(once, [] {
        // The image units run on the execution thread of a run, once per cycle, on pictures of camera size:
        // OpenCV's worker threads would cost more in hand-overs than they save, and they would compete with
        // the execution thread, which runs at the highest priority the system grants.
        ::cv::setNumThreads(1);
    });
}

} // namespace orvek::cv
