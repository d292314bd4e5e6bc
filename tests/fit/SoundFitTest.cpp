// Converting sounds: each output read back by ffprobe and ffmpeg, and sniffed by the theme
// check as the phone's format; each refusal leaves the folder as it was.

#include "fit/SoundFit.h"

#include "FindingLines.h"
#include "FitMedia.h"
#include "TestSupport.h"
#include "fit/FitError.h"
#include "fit/SoundOverview.h"
#include "media/MediaSniffing.h"
#include "media/QuickCheck.h"
#include "system/Errors.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

// Fixture whose sources are written once for the whole suite into one shared temporary folder.
// Every test reads them through Source and writes its outputs into a TempFolder of its own, so no
// test may change the shared files.
class SoundFitTest : public ::testing::Test {
protected:
    // A 3-second mono sound at 48 kHz, so every conversion resamples and adds a channel: a
    // second of silence, a second of a loud 440 Hz tone, a second of silence.
    static void SetUpTestSuite() {
        // The folder is held in a static pointer so that it is made once before the first test and
        // released in TearDownTestSuite after the last one.
        folder_ = std::make_unique<test::TempFolder>();
        fitmedia::WriteToneWav(Source("tone.wav"), 48000, 1, 1.0, 1.0, 0.5);
        // The OGG copy is encoded from the WAV just written, so both sources carry the same
        // silence, tone, silence shape. The overview test checks each of them against that shape.
        fitmedia::EncodeOgg(Source("tone.wav"), Source("tone.ogg"));
        // The second source is already at the output's 44100 Hz and two channels, and it is quiet.
        // Only the normalise case uses it, and that case expects it raised from about -37 dB to
        // above -20 dB.
        fitmedia::WriteToneWav(Source("quiet.wav"), 44100, 2, 0.0, 2.0, 0.02);
    }
    // Releasing the pointer here destroys the shared TempFolder once, after the last test of the
    // suite.
    static void TearDownTestSuite() { folder_.reset(); }

    // Dereferences folder_, so it is valid only between SetUpTestSuite and TearDownTestSuite. It
    // relies on the joined path converting to std::string.
    static std::string Source(const std::string& name) { return *folder_ / name; }

    static std::unique_ptr<test::TempFolder> folder_;
};

std::unique_ptr<test::TempFolder> SoundFitTest::folder_;

// Builds the settings for a cut from start to end in seconds. std::nullopt for end runs to the
// sound's end: 0.5 with no end keeps 2.5 s of the 3 s source. With the defaults, fades stay at
// zero and normalising stays off, so a two-argument call only cuts.
SoundFitSettings Marks(double start, std::optional<double> end, double fadeIn = 0,
                       double fadeOut = 0, bool normalise = false) {
    SoundFitSettings settings;
    settings.start = start;
    settings.end = end;
    settings.fadeIn = fadeIn;
    settings.fadeOut = fadeOut;
    settings.normalise = normalise;
    return settings;
}

} // namespace

TEST_F(SoundFitTest, ConvertsToWhatThePhonePlays) {
    test::TempFolder out;
    // Loudness in dB below full scale: the tone alone is at -9, a third of it and two thirds of
    // silence at -14, the silence at -200.
    enum Expect { Loud, Silent, Faded, Normalised };
    // duration is the expected length in seconds after the end is clipped to the source.
    // Marks(1.5, 60) on the 3 s tone keeps 3 − 1.5 = 1.5 s, which holds half a second of tone and
    // a second of silence.
    const struct {
        const char* name;
        std::string source;
        SoundFitSettings settings;
        std::string output;
        double duration;
        Expect expect;
    } cases[] = {
        {"WAV to MP3, the tone between the marks", "tone.wav", Marks(1, 2), "wav.mp3", 1, Loud},
        {"WAV to AAC", "tone.wav", Marks(1, 2), "wav.aac", 1, Loud},
        {"OGG to MP3", "tone.ogg", Marks(1, 2), "ogg.mp3", 1, Loud},
        {"OGG to AAC", "tone.ogg", Marks(1, 2), "ogg.aac", 1, Loud},
        {"the silence before the tone", "tone.wav", Marks(0, 1), "before.mp3", 1, Silent},
        {"from a mark to the end", "tone.wav", Marks(0.5, std::nullopt), "rest.aac", 2.5, Loud},
        {"an end beyond the sound's", "tone.wav", Marks(1.5, 60), "late.mp3", 1.5, Loud},
        {"faded in and out", "tone.wav", Marks(1, 2, 0.3, 0.3), "faded.aac", 1, Faded},
        {"a quiet sound made loud", "quiet.wav", Marks(0, std::nullopt, 0, 0, true), "loud.mp3", 2,
         Normalised},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = out / c.output;
        // ASSERT stops the test at the first conversion that throws, since every later check reads
        // that output.
        ASSERT_NO_THROW(FitSound(Source(c.source), c.settings, output));
        // The output's extension alone decides what is expected; in these cases anything not
        // ending in .mp3 is AAC.
        const bool mp3 = c.output.ends_with(".mp3");
        const auto probed = fitmedia::Probe("sound", output);
        // at() throws if ffprobe reported no such field, and gtest counts that as a failure of the
        // test.
        EXPECT_EQ(probed.at("container"), mp3 ? "mp3" : "aac");
        EXPECT_EQ(probed.at("codec"), mp3 ? "mp3" : "aac");
        if (mp3)
            EXPECT_EQ(probed.at("bit_rate"), "128000");
        else
            EXPECT_EQ(probed.at("profile"), "LC");
        // tone.wav is 48 kHz mono, so these two checks prove the conversion resampled it and added
        // a channel.
        EXPECT_EQ(probed.at("rate"), "44100");
        EXPECT_EQ(probed.at("channels"), "2");
        // 0.05 s either way, so a 1 s cut passes anywhere from 0.95 to 1.05 s.
        EXPECT_NEAR(std::stod(probed.at("duration")), c.duration, 0.05);
        const double loudness = std::stod(probed.at("loudness"));
        // Loud takes anything above -16 dB, which also admits the cuts that are mostly silence.
        // late.mp3 keeps half a second of tone out of 1.5 s, a third of it, which lands near -14.
        // rest.aac keeps one second of tone out of 2.5 s.
        switch (c.expect) {
        case Loud:
            EXPECT_GT(loudness, -16);
            break;
        case Silent:
            EXPECT_LT(loudness, -60);
            break;
        case Faded:
            // A 0.3 s fade at each end must pull the head and the tail more than 10 dB under the
            // whole. With the whole at -9, each must come out below -19.
            EXPECT_LT(std::stod(probed.at("head_loudness")), loudness - 10);
            EXPECT_LT(std::stod(probed.at("tail_loudness")), loudness - 10);
            break;
        case Normalised:
            // From -37 dB to near the -14 LUFS aimed at.
            EXPECT_GT(loudness, -20);
            break;
        }
        // The theme check sniffs it as the phone's melody format and finds nothing amiss.
        EXPECT_EQ(SniffMelodyFormat(test::ReadFile(output)), mp3 ? "MP3" : "AAC");
        const ElementReport report = QuickCheckElement(0, output);
        EXPECT_EQ(report.facts.format, mp3 ? "MP3" : "AAC");
        // FindingLines renders the findings as text, so an empty string means the quick check
        // found nothing at all.
        EXPECT_EQ(test::FindingLines(report.findings), "");
    }
}

// Each refusal must throw a KestrovaError whose text matches exactly. Afterwards the folder must
// hold the same names as before, and ring.mp3 the same bytes.
TEST_F(SoundFitTest, RefusesWithAClearMessageAndWritesNothing) {
    test::TempFolder out;
    const std::string dir = out.Path().string();
    fitmedia::WritePhotoJpeg(out / "photo.jpg", 64, 48, 32, 24, 10);
    // A .wav name over bytes that are no sound, so the refusal has to come from the content and
    // not from the extension.
    test::WriteFile(out / "noise.wav", std::string("\x13\x77\xfe\x01 random bytes \x80\x81", 18));
    test::WriteFile(out / "empty.ogg", "");
    // A MIDI header alone. It gets its own message, not the one for files that are no sound.
    test::WriteFile(out / "tune.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14));
    // A directory named like a sound, refused as not a file.
    std::filesystem::create_directory(out / "folder.wav");
    // A real converted output made first. The last case uses it as both source and output, and
    // after every case its bytes are compared again.
    ASSERT_NO_THROW(FitSound(Source("tone.wav"), Marks(1, 2), out / "ring.mp3"));
    const std::string tone = Source("tone.wav");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With no end given, the message shows the sound's length as the end: Marks(5, nullopt) reads
    // "from 5 s to 3 s". In the fades case 0.6 + 0.5 = 1.1 s exceeds the 1 s between the marks. A
    // negative fade gets the same message, and a NaN start prints as "nan".
    const struct {
        const char* name;
        std::string source;
        SoundFitSettings settings;
        std::string output;
        std::string message;
    } cases[] = {
        {"a picture", out / "photo.jpg", Marks(0, 1), out / "a.mp3",
         "\"" + dir + "/photo.jpg\" is not a sound that can be converted"},
        {"random bytes", out / "noise.wav", Marks(0, 1), out / "a.mp3",
         "\"" + dir + "/noise.wav\" is not a sound that can be converted"},
        {"an empty file", out / "empty.ogg", Marks(0, 1), out / "a.mp3",
         "\"" + dir + "/empty.ogg\" is not a sound that can be converted"},
        {"a MIDI melody", out / "tune.mid", Marks(0, 1), out / "a.mp3",
         "\"" + dir + "/tune.mid\" is a MIDI melody, which the phone plays as it is"},
        {"a folder", out / "folder.wav", Marks(0, 1), out / "a.mp3",
         "\"" + dir + "/folder.wav\" is not a file"},
        {"a source that is not there", out / "gone.wav", Marks(0, 1), out / "a.mp3",
         "Cannot open file \"" + dir + "/gone.wav\". No such file or directory"},
        {"a start beyond the end", tone, Marks(5, std::nullopt), out / "a.mp3",
         "The marks from 5 s to 3 s do not lie within the sound's 3 s"},
        {"an end before the start", tone, Marks(2, 1.5), out / "a.mp3",
         "The marks from 2 s to 1.5 s do not lie within the sound's 3 s"},
        {"a start before the sound", tone, Marks(-0.25, 1), out / "a.mp3",
         "The marks from -0.25 s to 1 s do not lie within the sound's 3 s"},
        {"a start that is not a number", tone, Marks(nan, 1), out / "a.mp3",
         "The marks from nan s to 1 s do not lie within the sound's 3 s"},
        {"fades longer than the sound kept", tone, Marks(1, 2, 0.6, 0.5), out / "a.mp3",
         "The fades (in 0.6 s, out 0.5 s) are longer than the 1 s between the marks"},
        {"a fade of less than nothing", tone, Marks(1, 2, -1, 0), out / "a.mp3",
         "The fades (in -1 s, out 0 s) are longer than the 1 s between the marks"},
        {"a picture format", tone, Marks(0, 1), out / "a.png", "PNG is not a sound format"},
        {"the source itself", out / "ring.mp3", Marks(0, 0.5), out / "ring.mp3",
         "The output \"" + dir +
             "/ring.mp3\" is the source itself; a fit is written to a new file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Snapshots taken before each attempt, so a file left behind by any one case fails that
        // case.
        const auto before = fitmedia::FolderNames(dir);
        const std::string ring = test::ReadFile(out / "ring.mp3");
        try {
            FitSound(c.source, c.settings, c.output);
            // ADD_FAILURE records the failure without leaving the loop. An exception of any other
            // type escapes the catch and ends the test.
            ADD_FAILURE() << "no error";
        } catch (const KestrovaError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        EXPECT_EQ(fitmedia::FolderNames(dir), before);
        EXPECT_EQ(test::ReadFile(out / "ring.mp3"), ring);
    }
}

TEST_F(SoundFitTest, OverviewGivesTheLengthAndWhereTheSoundIs) {
    for (const std::string source : {"tone.wav", "tone.ogg"}) {
        SCOPED_TRACE(source);
        // Thirty buckets over 3 s gives 0.1 s each, so the tone's second covers buckets 10 to 19.
        const SoundOverview overview = ReadSoundOverview(Source(source), 30);
        EXPECT_NEAR(overview.duration, 3.0, 0.001);
        ASSERT_EQ(overview.peaks.size(), 30u);
        // Ten stretches a second: silence, the tone at half of full scale, silence. The
        // stretches at the tone's edges are left out, as Vorbis rings a little there.
        for (int bucket = 0; bucket < 30; ++bucket) {
            const auto [low, high] = overview.peaks[bucket];
            // Buckets 9 and 10 lie on either side of the tone's start at 1.0 s, and buckets 19 and
            // 20 on either side of its end at 2.0 s.
            if (bucket == 9 || bucket == 10 || bucket == 19 || bucket == 20)
                continue;
            // Buckets 11 to 18 lie wholly inside the tone, whose peaks are expected at ±0.5 within
            // 0.05.
            if (bucket > 10 && bucket < 19) {
                EXPECT_NEAR(high, 0.5, 0.05) << bucket;
                EXPECT_NEAR(low, -0.5, 0.05) << bucket;
            } else {
                // Everywhere else, the larger of the negative low and the high must stay under
                // 0.02.
                EXPECT_LT(std::max(-low, high), 0.02) << bucket;
            }
        }
    }
    // Zero buckets gives empty peaks, not an error.
    EXPECT_TRUE(ReadSoundOverview(Source("tone.wav"), 0).peaks.empty());
    // A path that is not there throws StreamError.
    EXPECT_THROW(ReadSoundOverview(Source("tone.wav") + ".missing", 10), StreamError);
}
