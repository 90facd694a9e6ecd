#include "outside/mp2_stream_cut.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/event.h"
#include "base/file_checks.h"
#include "base/file_descriptor.h"
#include "outside/ffmpeg_handles.h"
#include "outside/mp2_encoder.h"

namespace velmora {

namespace {

// Samples by which an encode followed by a decode with FFmpeg's Layer II
// coder delays the sound: the lag at which pink noise and its decoded MP2
// correlate best (FFmpeg 5.1).
constexpr int64_t kCodingDelaySamples = 481;

// Frames decoded only to fill the decoder's synthesis filter bank (its 512
// samples of history) before the samples that are used.
constexpr int64_t kDecoderSettlingFrames = 1;

// Frames read and written at a time while copying.
constexpr size_t kFramesPerChunk = 64;

// The header our encoder writes on every frame: MPEG-1 Layer II without
// CRC, 224 kbit/s, 48 kHz, no padding; in the fourth byte, stereo and no
// emphasis.
bool isSoundtrackHeader(const unsigned char* header) {
    return header[0] == 0xFF && header[1] == 0xFD && header[2] == 0xB4 && (header[3] & 0xC3) == 0;
}

std::string systemError(const char* what) {
    return std::string(what) + " (" + std::strerror(errno) + ")";
}

// Hands a decoded frame to the encoder without its first *skip samples
// (counted down across frames).
int handOver(Mp2Encoder& encoder, AVFrame* decoded, int64_t* skip, AVFrame* rest,
             std::string* reason) {
    if (*skip >= decoded->nb_samples) {
        *skip -= decoded->nb_samples;
        return 0;
    }
    if (*skip == 0) return encoder.add(decoded, reason);
    av_frame_unref(rest);
    rest->format = decoded->format;
    rest->sample_rate = decoded->sample_rate;
    av_channel_layout_copy(&rest->ch_layout, &decoded->ch_layout);
    rest->nb_samples = decoded->nb_samples - int(*skip);
    const int result = av_frame_get_buffer(rest, 0);
    if (result < 0) {
        *reason = "not enough memory";
        return result;
    }
    av_samples_copy(rest->extended_data, decoded->extended_data, 0, int(*skip), rest->nb_samples,
                    decoded->ch_layout.nb_channels, AVSampleFormat(decoded->format));
    *skip = 0;
    return encoder.add(rest, reason);
}

}  // namespace

bool Mp2StreamCut::recognise(const std::filesystem::path& source, const ConversionLimit& limit) {
    std::string ignored;
    FileDescriptor descriptor(openRegularFile(source, &ignored));
    if (!descriptor.isOpen()) return false;
    source_.reset(fdopen(descriptor.get(), "rb"));
    if (!source_) return false;
    descriptor.release();

    std::vector<unsigned char> chunk(kFramesPerChunk * kMp2FrameBytes);
    frames_ = 0;
    size_t bytesRead = 0;
    while ((bytesRead = std::fread(chunk.data(), 1, chunk.size(), source_.get())) > 0) {
        if (bytesRead % kMp2FrameBytes != 0) return false;  // a frame cut short: not ours
        for (size_t at = 0; at < bytesRead; at += kMp2FrameBytes) {
            if (!isSoundtrackHeader(&chunk[at])) return false;
        }
        frames_ += int64_t(bytesRead / kMp2FrameBytes);
    }
    if (std::ferror(source_.get()) != 0 || frames_ == 0) return false;

    limit_ = limit;
    const int64_t cut = cutSamples(limit);
    cutsSource_ = cut > 0 && cut < frames_ * kMp2FrameSamples;
    copiedFrames_ = frames_;
    if (cutsSource_) {
        copiedFrames_ = (cut - fadeSamples(limit)) / kMp2FrameSamples;
        // The encoder and the decoder start this many frames before the copy
        // ends; a shorter copy is no gain.
        if (copiedFrames_ < kDecoderSettlingFrames + 1) return false;
    }
    std::rewind(source_.get());
    return true;
}

int Mp2StreamCut::write(FILE* out, const Event& cancel, std::string* reason) {
    const int result = copyFrames(out, copiedFrames_, cancel, reason);
    if (result != 0 || !cutsSource_) return result;
    return encodeEnd(out, cancel, reason);
}

int Mp2StreamCut::copyFrames(FILE* out, int64_t count, const Event& cancel, std::string* reason) {
    std::vector<unsigned char> chunk(kFramesPerChunk * kMp2FrameBytes);
    for (int64_t left = count; left > 0;) {
        if (cancel.isSet()) return 2;
        const size_t bytes = size_t(std::min<int64_t>(left, kFramesPerChunk)) * kMp2FrameBytes;
        if (std::fread(chunk.data(), 1, bytes, source_.get()) != bytes) {
            *reason = systemError("the source cannot be read");
            return -1;
        }
        if (std::fwrite(chunk.data(), 1, bytes, out) != bytes) {
            *reason = systemError("the target cannot be written");
            return -1;
        }
        left -= int64_t(bytes / kMp2FrameBytes);
    }
    return 0;
}

int Mp2StreamCut::encodeEnd(FILE* out, const Event& cancel, std::string* reason) {
    const int64_t primingFrame = copiedFrames_ - 1;
    const int64_t firstDecoded = primingFrame - kDecoderSettlingFrames;
    if (fseeko(source_.get(), off_t(firstDecoded * kMp2FrameBytes), SEEK_SET) != 0) {
        *reason = systemError("the source cannot be read");
        return -1;
    }
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MP2);
    CodecContextPtr decoder(codec != nullptr ? avcodec_alloc_context3(codec) : nullptr);
    PacketPtr packet(av_packet_alloc());
    FramePtr decoded(av_frame_alloc());
    FramePtr rest(av_frame_alloc());
    if (!decoder || !packet || !decoded || !rest) {
        *reason = codec == nullptr ? "FFmpeg has no MP2 decoder" : "not enough memory";
        return codec == nullptr ? AVERROR_DECODER_NOT_FOUND : AVERROR(ENOMEM);
    }
    int result = avcodec_open2(decoder.get(), codec, nullptr);
    if (result < 0) {
        *reason = "the sound decoder cannot be started (" + ffmpegError(result) + ")";
        return result;
    }
    Mp2Encoder encoder;
    result = encoder.open(out, limit_, reason, {primingFrame * kMp2FrameSamples, 1});
    if (result < 0) return result;

    // The encoder's first sample is the decoded sample that many later.
    int64_t skip = (primingFrame - firstDecoded) * kMp2FrameSamples + kCodingDelaySamples;
    for (int64_t frame = firstDecoded; frame <= frames_ && !encoder.full(); ++frame) {
        if (cancel.isSet()) return 2;
        if (frame < frames_) {
            result = av_new_packet(packet.get(), kMp2FrameBytes);
            if (result < 0) return result;
            if (std::fread(packet->data, 1, kMp2FrameBytes, source_.get()) != kMp2FrameBytes) {
                *reason = systemError("the source cannot be read");
                return -1;
            }
        }
        // After the last frame, an empty send drains the decoder.
        result = avcodec_send_packet(decoder.get(), frame < frames_ ? packet.get() : nullptr);
        av_packet_unref(packet.get());
        while (result >= 0 && (result = avcodec_receive_frame(decoder.get(), decoded.get())) >= 0) {
            result = handOver(encoder, decoded.get(), &skip, rest.get(), reason);
            av_frame_unref(decoded.get());
        }
        if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
            if (reason->empty()) {
                *reason = "the sound cannot be decoded (" + ffmpegError(result) + ")";
            }
            return result;
        }
    }
    // A cut closer to the source's end than the coding delay runs out of
    // decoded sound just before it.
    result = encoder.addSilenceToCut(reason);
    if (result < 0) return result;
    return encoder.finish(reason);
}

}  // namespace velmora
