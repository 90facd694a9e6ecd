#include "outside/ffmpeg_audio_converter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "base/event.h"
#include "base/log.h"
#include "base/path_text.h"
#include "outside/ffmpeg_audio_decoder.h"
#include "outside/ffmpeg_file_input.h"
#include "outside/ffmpeg_handles.h"
#include "outside/mp2_encoder.h"
#include "outside/mp2_stream_cut.h"

namespace velmora {

namespace {

// Decodes the source and encodes all of it, or as much as the limit takes:
// 0, 2 when cancelled, or an error with *reason set.
int encodeWhole(FfmpegAudioDecoder& decoder, FILE* out, const Event& cancel,
                const ConversionLimit& limit, std::string* reason) {
    Mp2Encoder encoder;
    int result = encoder.open(out, limit, reason);
    if (result < 0) return result;
    FramePtr frame(av_frame_alloc());
    if (!frame) return AVERROR(ENOMEM);
    // A long source under a limit is decoded only as far as the cut.
    while (!encoder.full()) {
        if (cancel.isSet()) return 2;
        result = decoder.nextFrame(frame.get());
        if (result == AVERROR_EOF) break;
        if (result < 0) {
            *reason = "the sound cannot be decoded (" + ffmpegError(result) + ")";
            return result;
        }
        result = encoder.add(frame.get(), reason);
        av_frame_unref(frame.get());
        if (result < 0) return result;
    }
    result = encoder.finish(reason);
    if (result < 0) return result;
    if (encoder.samplesWritten() == 0) {
        *reason = "no sound could be decoded from it";
        return 1;
    }
    return 0;
}

}  // namespace

FfmpegAudioConverter::FfmpegAudioConverter(const Log& log) : log_(log) {
    quietenFfmpeg();
}

int FfmpegAudioConverter::GetFileTimeLength(const std::filesystem::path& file) {
    FfmpegAudioDecoder decoder;
    std::string reason;
    if (decoder.open(file, &reason) != 0) {
        log_.writeLog("Cannot measure " + quotedPath(file) + ": " + reason);
        return 0;
    }
    FramePtr frame(av_frame_alloc());
    if (!frame || decoder.nextFrame(frame.get()) != 0) return 0;  // nothing decodes
    double seconds = decoder.statedSeconds();
    if (seconds < 0) {
        // Neither stream nor container states it: count the samples.
        int64_t samples = frame->nb_samples;
        const int rate = frame->sample_rate;
        while (decoder.nextFrame(frame.get()) == 0)
            samples += frame->nb_samples;
        seconds = rate > 0 ? double(samples) / rate : 0;
    }
    return int(std::clamp(std::floor(seconds), 0.0, double(INT_MAX)));
}

std::string FfmpegAudioConverter::audioProblem(const std::filesystem::path& file) {
    FfmpegAudioDecoder decoder;
    std::string reason;
    if (decoder.open(file, &reason) != 0) return reason;
    FramePtr frame(av_frame_alloc());
    if (!frame || decoder.nextFrame(frame.get()) != 0) return "no sound could be decoded from it";
    return {};
}

int FfmpegAudioConverter::xToMp2(const std::filesystem::path& source,
                                 const std::filesystem::path& target, const Event& cancel,
                                 const ConversionLimit& limit) {
    std::string reason;
    const int result = convert(source, target, cancel, limit, &reason);
    if (result != 0 && result != 2) {
        log_.writeLog("Cannot convert " + quotedPath(source) + " to MP2: " + reason);
    }
    return result;
}

int FfmpegAudioConverter::convert(const std::filesystem::path& source,
                                  const std::filesystem::path& target, const Event& cancel,
                                  const ConversionLimit& limit, std::string* reason) {
    FfmpegAudioDecoder decoder;
    int result = decoder.open(source, reason);
    if (result != 0) return result;

    // Written under a temporary name and renamed when complete, so a failed
    // or cancelled conversion never leaves a file that looks finished.
    std::filesystem::path partial = target;
    partial += ".partial";
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(partial.c_str(), "wb"), &std::fclose);
    if (!out) {
        *reason = "cannot create " + quotedPath(partial) + " (" + std::strerror(errno) + ")";
        return -1;
    }
    auto discard = [&](int code) {
        out.reset();
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return code;
    };

    // A soundtrack this program wrote is cut by copying its frames.
    Mp2StreamCut ownSoundtrack;
    result = ownSoundtrack.recognise(source, limit)
                 ? ownSoundtrack.write(out.get(), cancel, reason)
                 : encodeWhole(decoder, out.get(), cancel, limit, reason);
    if (result != 0) return discard(result);
    if (std::fflush(out.get()) != 0 || std::ferror(out.get()) != 0 ||
        std::fclose(out.release()) != 0) {
        *reason = std::string("the target cannot be written (") + std::strerror(errno) + ")";
        return discard(-1);
    }
    std::error_code error;
    std::filesystem::rename(partial, target, error);
    if (error) {
        *reason = "cannot write " + quotedPath(target) + " (" + error.message() + ")";
        return discard(-1);
    }
    return 0;
}

}  // namespace velmora
