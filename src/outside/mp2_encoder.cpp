#include "outside/mp2_encoder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numbers>

namespace velmora {

namespace {

constexpr int kOutputBitRate = 224000;
constexpr AVSampleFormat kOutputFormat = AV_SAMPLE_FMT_S16;

// Files that do not say which channels they carry get the usual layout for
// their channel count, so the resampler knows how to mix them.
void giveChannelLayout(AVFrame* frame) {
    if (frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) return;
    const int channels = frame->ch_layout.nb_channels;
    av_channel_layout_uninit(&frame->ch_layout);
    av_channel_layout_default(&frame->ch_layout, channels);
}

// The gain at `sample` of a fade to silence that ends at `end` after
// `length` samples: 1 before the fade, then a raised-cosine ramp to 0, with
// no corner where it starts or ends.
double fadeGain(int64_t sample, int64_t end, int64_t length) {
    const int64_t left = end - sample;
    if (length <= 0 || left >= length) return 1;
    if (left <= 0) return 0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * double(left) / double(length));
}

}  // namespace

int Mp2Encoder::open(FILE* out, const ConversionLimit& limit, std::string* reason,
                     Mp2EncoderStart start) {
    out_ = out;
    av_channel_layout_default(&stereo_, 2);
    samplesWritten_ = start.firstSample;
    samplesTaken_ = start.firstSample;
    packetsToDrop_ = start.primingFrames;
    if (const int64_t cut = cutSamples(limit); cut > 0) {
        maxSamples_ = cut;
        fadeSamples_ = fadeSamples(limit);
    }
    // FFmpeg's "mp2" encoder, not "mp2fixed": both share the fixed-point
    // filter bank and differ only in quantising, and on the theme's 60 s
    // default music (44.1 kHz MP3 to 224 kbit/s at 48 kHz, FFmpeg 5.1)
    // "mp2fixed" took 99.8 ms of CPU against 90.5 ms (medians of 9) for
    // the same 36.66 dB SNR against the resampled source, with 439 of
    // 1,680,672 bytes different. Decoding (~57 ms) and resampling
    // (~30 ms) take the rest; a build converts each music file once.
    const AVCodec* encoder = avcodec_find_encoder_by_name("mp2");
    if (encoder == nullptr) {
        *reason = "FFmpeg has no MP2 encoder";
        return AVERROR_ENCODER_NOT_FOUND;
    }
    codec_.reset(avcodec_alloc_context3(encoder));
    packet_.reset(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    converted_.reset(av_frame_alloc());
    if (!codec_ || !packet_ || !frame_ || !converted_) {
        *reason = "not enough memory";
        return AVERROR(ENOMEM);
    }
    codec_->sample_rate = kMp2Rate;
    codec_->sample_fmt = kOutputFormat;
    codec_->bit_rate = kOutputBitRate;
    av_channel_layout_copy(&codec_->ch_layout, &stereo_);
    int result = avcodec_open2(codec_.get(), encoder, nullptr);
    if (result < 0) {
        *reason = "the MP2 encoder cannot be started (" + ffmpegError(result) + ")";
        return result;
    }
    frame_->nb_samples = codec_->frame_size;
    frame_->format = kOutputFormat;
    frame_->sample_rate = kMp2Rate;
    av_channel_layout_copy(&frame_->ch_layout, &stereo_);
    result = av_frame_get_buffer(frame_.get(), 0);
    fifo_.reset(av_audio_fifo_alloc(kOutputFormat, 2, codec_->frame_size * 4));
    if (result < 0 || !fifo_) {
        *reason = "not enough memory";
        return result < 0 ? result : AVERROR(ENOMEM);
    }
    return 0;
}

int Mp2Encoder::add(AVFrame* decoded, std::string* reason) {
    if (decoded != nullptr) giveChannelLayout(decoded);
    if (decoded != nullptr && !resampler_) {
        const int result = startResampler(decoded, reason);
        if (result < 0) return result;
    }
    if (!resampler_) return 0;
    resetConverted();
    int result = swr_convert_frame(resampler_.get(), converted_.get(), decoded);
    if (result == AVERROR_INPUT_CHANGED && decoded != nullptr) {
        // The decoder changed rate or channels mid-stream.
        resampler_.reset();
        result = startResampler(decoded, reason);
        if (result < 0) return result;
        resetConverted();
        result = swr_convert_frame(resampler_.get(), converted_.get(), decoded);
    }
    if (result < 0) {
        *reason = "the sound cannot be resampled (" + ffmpegError(result) + ")";
        return result;
    }
    const int taken = int(std::min<int64_t>(converted_->nb_samples, maxSamples_ - samplesTaken_));
    if (taken > 0 &&
        av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(converted_->extended_data),
                            taken) < taken) {
        *reason = "not enough memory";
        return AVERROR(ENOMEM);
    }
    samplesTaken_ += std::max(taken, 0);
    return encodeWhile(codec_->frame_size, reason);
}

int Mp2Encoder::addSilenceToCut(std::string* reason) {
    if (maxSamples_ == INT64_MAX) return 0;  // no cut
    while (!full()) {
        const int count = int(std::min<int64_t>(codec_->frame_size, maxSamples_ - samplesTaken_));
        int result = av_frame_make_writable(frame_.get());
        if (result < 0) return result;
        av_samples_set_silence(frame_->data, 0, count, 2, kOutputFormat);
        if (av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(frame_->data), count) <
            count) {
            *reason = "not enough memory";
            return AVERROR(ENOMEM);
        }
        samplesTaken_ += count;
        result = encodeWhile(codec_->frame_size, reason);
        if (result < 0) return result;
    }
    return 0;
}

int Mp2Encoder::finish(std::string* reason) {
    if (!full()) {
        const int result = add(nullptr, reason);
        if (result < 0) return result;
    }
    settled_ = true;
    fading_ = full();
    const int result = encodeWhile(1, reason);
    if (result < 0) return result;
    return sendFrame(nullptr, reason);
}

int Mp2Encoder::startResampler(AVFrame* decoded, std::string* reason) {
    SwrContext* resampler = nullptr;
    int result =
        swr_alloc_set_opts2(&resampler, &stereo_, kOutputFormat, kMp2Rate, &decoded->ch_layout,
                            AVSampleFormat(decoded->format), decoded->sample_rate, 0, nullptr);
    resampler_.reset(resampler);
    if (result >= 0) result = swr_init(resampler);
    if (result < 0) {
        *reason = "the sound cannot be resampled (" + ffmpegError(result) + ")";
        resampler_.reset();
    }
    return result;
}

void Mp2Encoder::resetConverted() {
    av_frame_unref(converted_.get());
    converted_->format = kOutputFormat;
    converted_->sample_rate = kMp2Rate;
    av_channel_layout_copy(&converted_->ch_layout, &stereo_);
}

// The samples that may be encoded now: until the end is known, none of
// those a fade might cover.
int Mp2Encoder::readySamples() const {
    const int queued = av_audio_fifo_size(fifo_.get());
    if (settled_ || fadeSamples_ == 0) return queued;
    const int64_t beforeFade = maxSamples_ - fadeSamples_ - samplesWritten_;
    return int(std::clamp<int64_t>(beforeFade, 0, queued));
}

// Scales the first `count` samples of the frame to be encoded by the
// fade's gain at their place in the output.
void Mp2Encoder::fadeFrame(int count) {
    auto* samples = reinterpret_cast<int16_t*>(frame_->data[0]);  // interleaved stereo
    for (int i = 0; i < count; ++i) {
        const double gain = fadeGain(samplesWritten_ + i, maxSamples_, fadeSamples_);
        samples[2 * i] = int16_t(std::lrint(samples[2 * i] * gain));
        samples[2 * i + 1] = int16_t(std::lrint(samples[2 * i + 1] * gain));
    }
}

// Encodes full frames while at least `minimum` samples are ready; a short
// last frame is padded with silence.
int Mp2Encoder::encodeWhile(int minimum, std::string* reason) {
    while (readySamples() >= minimum && readySamples() > 0) {
        int result = av_frame_make_writable(frame_.get());
        if (result < 0) return result;
        const int count = std::min(readySamples(), codec_->frame_size);
        av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame_->data), count);
        if (count < codec_->frame_size) {
            av_samples_set_silence(frame_->data, count, codec_->frame_size - count, 2,
                                   kOutputFormat);
        }
        if (fading_) fadeFrame(count);
        frame_->pts = samplesWritten_;
        samplesWritten_ += codec_->frame_size;
        result = sendFrame(frame_.get(), reason);
        if (result < 0) return result;
    }
    return 0;
}

int Mp2Encoder::sendFrame(const AVFrame* frame, std::string* reason) {
    int result = avcodec_send_frame(codec_.get(), frame);
    if (result < 0) {
        *reason = "the MP2 encoder failed (" + ffmpegError(result) + ")";
        return result;
    }
    while ((result = avcodec_receive_packet(codec_.get(), packet_.get())) >= 0) {
        const size_t size = size_t(packet_->size);
        const bool dropped = packetsToDrop_ > 0;
        if (dropped) --packetsToDrop_;
        const bool written = dropped || std::fwrite(packet_->data, 1, size, out_) == size;
        av_packet_unref(packet_.get());
        if (!written) {
            *reason = std::string("the target cannot be written (") + std::strerror(errno) + ")";
            return -1;
        }
    }
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : result;
}

}  // namespace velmora
