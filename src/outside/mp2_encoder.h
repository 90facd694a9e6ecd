#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "interfaces/audio_converter.h"
#include "outside/ffmpeg_handles.h"

namespace velmora {

// The soundtracks' one format: MPEG-1 Layer II, 48 kHz stereo, 224 kbit/s,
// frames of 1152 samples, 672 bytes each.
constexpr int kMp2Rate = 48000;
constexpr int kMp2FrameSamples = 1152;
constexpr int kMp2FrameBytes = 672;

// Where `limit` cuts, in samples from the start (0: no cut), and how many
// samples before the cut its fade takes.
inline int64_t cutSamples(const ConversionLimit& limit) {
    return (int64_t(limit.maxSeconds) * 1000 + int64_t(limit.extraMilliseconds)) * kMp2Rate / 1000;
}
inline int64_t fadeSamples(const ConversionLimit& limit) {
    const int64_t cut = cutSamples(limit);
    return cut > 0 ? std::clamp<int64_t>(int64_t(limit.fadeOutSeconds) * kMp2Rate, 0, cut) : 0;
}

// Where an encoder's output begins inside a longer stream, for encoding only
// the end of one: `firstSample` is the stream position of the first sample
// handed in (a whole number of frames), and the first `primingFrames`
// encoded frames only fill the encoder's filter bank and are not written.
struct Mp2EncoderStart {
    int64_t firstSample = 0;
    int primingFrames = 0;
};

// Resamples decoded audio to 48 kHz stereo 16-bit, encodes it as MPEG-1
// Layer II in frames of 1152 samples and writes the packets, bare, to a file.
// With a limit it takes no more sound than the limit allows and, when the
// sound reaches the cut, fades its end out: the samples of the fade are held
// back until it is known whether the source ends before the cut.
class Mp2Encoder {
  public:
    int open(FILE* out, const ConversionLimit& limit, std::string* reason,
             Mp2EncoderStart start = {});

    // Takes one decoded frame (or nullptr to drain the resampler).
    int add(AVFrame* decoded, std::string* reason);

    // Fills what is left up to the cut with silence: the source ended
    // before it, but the cut must still fall where the limit says.
    int addSilenceToCut(std::string* reason);

    // Whether the limit is reached: no more sound is taken.
    bool full() const { return samplesTaken_ >= maxSamples_; }

    // Encodes what is left (faded out when the sound was cut), the last
    // frame padded with silence, and drains the encoder.
    int finish(std::string* reason);

    // The stream position after the last frame encoded.
    int64_t samplesWritten() const { return samplesWritten_; }

  private:
    int startResampler(AVFrame* decoded, std::string* reason);
    void resetConverted();
    int readySamples() const;
    void fadeFrame(int count);
    int encodeWhile(int minimum, std::string* reason);
    int sendFrame(const AVFrame* frame, std::string* reason);

    AVChannelLayout stereo_{};
    FILE* out_ = nullptr;
    CodecContextPtr codec_;
    PacketPtr packet_;
    FramePtr frame_;
    FramePtr converted_;
    ResamplerPtr resampler_;
    AudioFifoPtr fifo_;
    int64_t samplesWritten_ = 0;
    int64_t samplesTaken_ = 0;  // into the fifo, never more than maxSamples_
    int64_t maxSamples_ = INT64_MAX;
    int64_t fadeSamples_ = 0;
    int packetsToDrop_ = 0;  // the priming frames' packets
    bool settled_ = false;   // the end of the sound is known
    bool fading_ = false;    // the sound was cut: its end fades out
};

}  // namespace velmora
