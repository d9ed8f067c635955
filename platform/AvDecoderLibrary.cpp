/*
 * Builds the one process-wide table of libav* entry points. The constructor opens four shared
 * libraries by the soname of each compiled major version, binds every function pointer by symbol
 * name and joins the error text of each library that is not usable. instance() constructs it once;
 * shared() hands it out only when that text is empty, and loadError() returns it.
 */
#include "platform/AvDecoderLibrary.h"

namespace kep::platform {

// The major versions of the headers we compiled against: another major version has another ABI.
AvDecoderLibrary::AvDecoderLibrary()
    : avutil_("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR)),
      swresample_("libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR)),
      avcodec_("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR)),
      avformat_("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)) {
    // Each pointer is looked up in its own library: avutil for dictionaries, rescaling, channel
    // layouts and frames; swresample for conversion; avcodec for codecs and packets; avformat for
    // demuxing.
    avutil_.bind(av_dict_set, "av_dict_set");
    avutil_.bind(av_dict_free, "av_dict_free");
    avutil_.bind(av_rescale_q, "av_rescale_q");
    avutil_.bind(av_channel_layout_default, "av_channel_layout_default");
    avutil_.bind(av_channel_layout_copy, "av_channel_layout_copy");
    avutil_.bind(av_channel_layout_uninit, "av_channel_layout_uninit");
    avutil_.bind(av_frame_alloc, "av_frame_alloc");
    avutil_.bind(av_frame_free, "av_frame_free");
    avutil_.bind(av_frame_unref, "av_frame_unref");
    swresample_.bind(swr_alloc_set_opts2, "swr_alloc_set_opts2");
    swresample_.bind(swr_init, "swr_init");
    swresample_.bind(swr_free, "swr_free");
    swresample_.bind(swr_get_out_samples, "swr_get_out_samples");
    swresample_.bind(swr_convert, "swr_convert");
    avcodec_.bind(avcodec_find_decoder, "avcodec_find_decoder");
    avcodec_.bind(avcodec_alloc_context3, "avcodec_alloc_context3");
    avcodec_.bind(avcodec_free_context, "avcodec_free_context");
    avcodec_.bind(avcodec_parameters_to_context, "avcodec_parameters_to_context");
    avcodec_.bind(avcodec_open2, "avcodec_open2");
    avcodec_.bind(avcodec_send_packet, "avcodec_send_packet");
    avcodec_.bind(avcodec_receive_frame, "avcodec_receive_frame");
    avcodec_.bind(av_packet_alloc, "av_packet_alloc");
    avcodec_.bind(av_packet_free, "av_packet_free");
    avcodec_.bind(av_packet_unref, "av_packet_unref");
    avformat_.bind(avformat_open_input, "avformat_open_input");
    avformat_.bind(avformat_close_input, "avformat_close_input");
    avformat_.bind(avformat_find_stream_info, "avformat_find_stream_info");
    avformat_.bind(av_find_best_stream, "av_find_best_stream");
    avformat_.bind(av_read_frame, "av_read_frame");
    // Errors are joined with "; ", so two missing libraries give "first error; second error".
    for (const DynamicLibrary* library : {&avutil_, &swresample_, &avcodec_, &avformat_}) {
        if (!library->isUsable()) error_ += (error_.empty() ? "" : "; ") + library->error();
    }
}

// Static local initialization runs exactly once even under concurrent first calls, so a failed
// load is kept for the life of the process and never retried.
const AvDecoderLibrary& AvDecoderLibrary::instance() {
    // Built by the first caller; callers on other threads wait for it.
    static const AvDecoderLibrary library;
    return library;
}

// Any recorded error, even from one library, makes every caller see null and fall back to the
// unsupported-format path.
const AvDecoderLibrary* AvDecoderLibrary::shared() { return instance().error_.empty() ? &instance() : nullptr; }

// Empty when all four libraries are usable.
std::string AvDecoderLibrary::loadError() { return instance().error_; }

} // namespace kep::platform
