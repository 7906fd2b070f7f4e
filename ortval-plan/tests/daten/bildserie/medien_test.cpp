// Media intake of a photo series: photos decoded in-process and through FFmpeg, fake FFmpeg programs that
// hang or write nothing, originals read with their fingerprints, and video sections compared with what the
// ffmpeg command line gives for the same section.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/tests/support/command_output.hpp"
#include "Grundlage/tests/support/named_pipe.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/daten/bildserie/video/ausschnitt.hpp"
#include "ortval-plan/src/daten/bildserie/video/foto.hpp"
#include "ortval-plan/src/daten/bildserie/video/kind.hpp"
#include "ortval-plan/src/daten/bildserie/video/medien.hpp"
#include "ortval-plan/tests/daten/bildserie/media_support.hpp"

namespace {
using namespace ortval::bildserie::video;
using ortval::testing::fresh_folder;
using ortval::testing::run;
using namespace std::string_literals;

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> file_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Replaces an existing file, which the depot checks below use to change a stored original in
// place. The temporary stream closes at the end of the statement, so the bytes are written out
// before the next line reads or runs the file.
void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An opaque picture with every colour channel at 200, so a correct decode gives 200 at any index
// of rgb.
std::vector<std::uint8_t> png_of(int w, int h) {
  plattform::bild::Image img{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 200)};
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return plattform::bild::encode_png(img).value();
}

// Success becomes "ok", so a comparison with an expected message also fails when the call
// unexpectedly succeeds.
std::string error_of(const grundlage::Result<Picture>& r) {
  return r ? std::string("ok") : r.error().text;
}

// No child of this process is left, running or unreaped.
bool no_children_left() {
  // With WNOHANG, waitpid gives 0 while a child still runs and a process id for one that has ended
  // but was not reaped. Only -1 with ECHILD means there is no child at all.
  return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

// Sets ORTVAL_FFMPEG for one scope.
struct FfmpegOverride {
  explicit FfmpegOverride(const std::string& path) { ::setenv("ORTVAL_FFMPEG", path.c_str(), 1); }
  // Unsets the variable and does not bring back an earlier value, so one override has to end
  // before the next begins.
  ~FfmpegOverride() { ::unsetenv("ORTVAL_FFMPEG"); }
};

std::string fake_ffmpeg(const std::string& folder, const std::string& name, const std::string& body) {
  const std::string path = folder + "/" + name;
  write_file(path, "#!/bin/sh\n" + body + "\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

TEST(PhotoDecoding, SizesFormatsAndOrientation) {
  const auto none = grundlage::new_cancel_flag();
  EXPECT_EQ(error_of(decode_media_with_ffmpeg({}, none)), "Leere Bilddatei oder mehr als 64 MiB.");
  // 67'108'865 is 64 MiB plus one byte. The zeros are no picture format either, so the message
  // also shows that the size is checked before the format.
  EXPECT_EQ(error_of(decode_media_with_ffmpeg(std::vector<std::uint8_t>(67'108'865, 0), none)),
            "Leere Bilddatei oder mehr als 64 MiB.");
  const std::string gif = "GIF89a and more bytes";
  // No file name is passed in, so the format has to be recognised from the bytes.
  EXPECT_EQ(error_of(decode_media_with_ffmpeg({gif.begin(), gif.end()}, none)),
            "Eine JPEG-, PNG- oder HEIC-Aufnahme wählen.");
  // A side of 31 is refused although the picture has 62,000 pixels; 32 x 32 with only 1,024 passes
  // below. The limit applies to the side, not to the area.
  EXPECT_EQ(error_of(decode_media_with_ffmpeg(png_of(31, 2000), none)),
            "Die Auflösung liegt außerhalb des Bildbereichs.");
  const auto small = decode_media_with_ffmpeg(png_of(32, 32), none);
  ASSERT_TRUE(small) << small.error().text;
  EXPECT_EQ(small->width, 32u);
  EXPECT_EQ(small->rgb[0], 200);
  // A PNG ends with a 12-byte end chunk, so taking off 30 bytes also cuts into what comes before
  // it.
  std::vector<std::uint8_t> cut = png_of(200, 100);
  cut.resize(cut.size() - 30);
  // rfind from position 0 gives 0 only if the text starts with this sentence; the detail after it
  // is left open.
  EXPECT_EQ(error_of(decode_media_with_ffmpeg(cut, none)).rfind("Das Bild ist beschädigt. ", 0), 0u);

  // A JPEG whose EXIF orientation 6 asks for a quarter turn clockwise: the dark left half comes out on top.
  const std::string folder = fresh_folder("bild-jpeg");
  {
    std::ofstream f(folder + "/half.pgm", std::ios::binary);
    f << "P5\n96 64\n255\n";
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 96; ++x) f.put(static_cast<char>(x < 48 ? 20 : 230));
  }
  ASSERT_EQ(run("ffmpeg -y -i " + folder + "/half.pgm -q:v 2 " + folder + "/half.jpg"), 0);
  std::vector<std::uint8_t> jpeg = file_bytes(folder + "/half.jpg");
  const std::uint8_t app1[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,
                               0,    1,    0x01, 0x12, 0,   3,   0,   0,   0, 1, 0,   6,   0, 0,  0, 0, 0, 0};
  // A JPEG begins with a two-byte start marker, and the segments follow it, hence the offset of 2.
  jpeg.insert(jpeg.begin() + 2, std::begin(app1), std::end(app1));
  const auto turned = decode_media_with_ffmpeg(jpeg, none);
  ASSERT_TRUE(turned) << turned.error().text;
  // The quarter turn swaps the sides, 96 x 64 to 64 x 96, and the border between dark and light
  // now lies at row 48.
  EXPECT_EQ(turned->width, 64u);
  EXPECT_EQ(turned->height, 96u);
  // Samples column 32 in rows 10 and 85, one on each side of that border. The source values are 20
  // and 230; the wide thresholds absorb JPEG loss. A turn the other way would put the dark half at
  // the bottom and fail both checks.
  EXPECT_LT(turned->rgb[(10 * 64 + 32) * 3], 60);
  EXPECT_GT(turned->rgb[(85 * 64 + 32) * 3], 180);
  // The orientation block cut short cannot be read.
  std::vector<std::uint8_t> broken = file_bytes(folder + "/half.jpg");
  const std::uint8_t short_app1[] = {0xFF, 0xE1, 0x00, 0x0C, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42};
  broken.insert(broken.begin() + 2, std::begin(short_app1), std::end(short_app1));
  // The picture data itself is intact, but a photo whose orientation cannot be read is refused and
  // not shown unturned.
  EXPECT_EQ(error_of(decode_media_with_ffmpeg(broken, none)), "Bildorientierung nicht lesbar.");
}

TEST(PhotoDecoding, HeifIsRecognisedByItsBrands) {
  // Builds the start of a file: a big-endian box size, "ftyp", then the brands. The declared size
  // and the real length are separate so that a box can claim more or less than the buffer holds.
  // length must be at least 8, and the brands are cut to fit it.
  auto box = [](std::uint32_t size, std::string brands, std::size_t length) {
    std::vector<std::uint8_t> b(length, 0);
    b[0] = static_cast<std::uint8_t>(size >> 24), b[1] = static_cast<std::uint8_t>(size >> 16);
    b[2] = static_cast<std::uint8_t>(size >> 8), b[3] = static_cast<std::uint8_t>(size);
    std::memcpy(b.data() + 4, "ftyp", 4);
    std::memcpy(b.data() + 8, brands.data(), std::min(brands.size(), length - 8));
    return b;
  };
  // The main brand stands at offset 8, a four-byte version at 12 and the first compatible brand at
  // 16. Here only the compatible brand is a HEIC one. The s suffix matters: without it the string
  // would end at the first zero byte.
  EXPECT_TRUE(is_heif(box(24, "mif1\0\0\0\0heic"s, 64)));
  // A box of 16 bytes has no compatible brands, so the main brand alone has to be enough.
  EXPECT_TRUE(is_heif(box(16, "hevx", 64)));
  EXPECT_FALSE(is_heif(box(24, "mif1\0\0\0\0avif"s, 64)));
  // Brands are compared with regard to case.
  EXPECT_FALSE(is_heif(box(24, "mif1\0\0\0\0HEIC"s, 64)));
  // The buffer of 5000 bytes holds this box and the main brand matches, so it is the declared size
  // that rules it out.
  EXPECT_FALSE(is_heif(box(4097, "heic", 5000)));
  EXPECT_FALSE(is_heif(box(80, "heic", 64)));               // the box is longer than the file
  EXPECT_FALSE(is_heif(box(19, "mif1\0\0\0\0heic"s, 64)));  // the brand ends past the box
  const auto none = grundlage::new_cancel_flag();
  EXPECT_EQ(error_of(decode_media_with_ffmpeg(box(24, "mif1\0\0\0\0avif"s, 64), none)),
            "Eine JPEG-, PNG- oder HEIC-Aufnahme wählen.");
}

TEST(PhotoDecoding, HeifThroughFfmpegAndFakeDecoders) {
  const std::string folder = fresh_folder("bild-heif");
  // A single H.265 picture in an MP4 container with the heic brand serves as the HEIC photo. This
  // needs an installed ffmpeg with libx265; without it the test stops here.
  ASSERT_EQ(
      run("ffmpeg -y -f lavfi -i testsrc=size=320x240:rate=1 -frames:v 1 -c:v libx265 -f mp4 -brand heic " +
          folder + "/probe.heic"),
      0);
  const std::vector<std::uint8_t> heif = file_bytes(folder + "/probe.heic");
  ASSERT_TRUE(is_heif(heif));
  const auto none = grundlage::new_cancel_flag();
  const auto real = decode_media_with_ffmpeg(heif, none);
  ASSERT_TRUE(real) << real.error().text;
  EXPECT_EQ(real->width, 320u);
  EXPECT_EQ(real->height, 240u);
  {
    FfmpegOverride relative("bin/ffmpeg");  // skipped: the installed program is used
    EXPECT_TRUE(decode_media_with_ffmpeg(heif, none));
  }
  {
    // Reads all input and reports success but writes nothing: exit code 0 alone does not count as
    // a decoded picture.
    FfmpegOverride silent(fake_ffmpeg(folder, "silent", "cat >/dev/null; exit 0"));
    EXPECT_EQ(
        error_of(decode_media_with_ffmpeg(heif, none)),
        "Diese Bildvariante lässt sich nicht vollständig dekodieren. Als unverändertes PNG oder JPEG erneut "
        "versuchen.");
  }
  {
    // The reverse: there is output, but the exit code is 3. Only the refusal is checked, not its
    // text.
    FfmpegOverride failing(fake_ffmpeg(folder, "failing", "cat; exit 3"));
    EXPECT_FALSE(decode_media_with_ffmpeg(heif, none));
  }
  {
    // Hangs without reading, with a child of its own holding the pipes; cancelling ends both at once.
    FfmpegOverride hanging(fake_ffmpeg(folder, "hanging", "sleep 100 & wait"));
    const auto flag = grundlage::new_cancel_flag();
    // The decode call blocks this thread, so the cancel has to come from another one. Up to the
    // join only EXPECT is used: an ASSERT would return early and destroy a thread that can still
    // be joined, which ends the whole program.
    std::thread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      flag->cancel();
    });
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(error_of(decode_media_with_ffmpeg(heif, flag)),
              "Lokale Bildverarbeitung abgebrochen oder Zeitlimit überschritten.");
    stopper.join();
    // The fake program sleeps for 100 s, so finishing within 3 s is only possible if the cancel
    // ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3));
    const auto set = grundlage::new_cancel_flag();
    set->cancel();
    // A flag set before the call gives a different text from one set while the decoder runs.
    EXPECT_EQ(error_of(decode_media_with_ffmpeg(heif, set)), "Vorgang abgebrochen.");
  }
  {
    // Exits at once but leaves a child holding the output pipe: that child goes with it.
    FfmpegOverride leaving(fake_ffmpeg(folder, "leaving", "sleep 100 & exit 0"));
    // Reading the pipe until its end would take the full 100 s, because the sleeping child keeps
    // it open after the script has gone.
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(
        error_of(decode_media_with_ffmpeg(heif, none)),
        "Diese Bildvariante lässt sich nicht vollständig dekodieren. Als unverändertes PNG oder JPEG erneut "
        "versuchen.");
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3));
  }
  {
    // Floods its output: one byte past the limit is enough to refuse it.
    FfmpegOverride flooding(fake_ffmpeg(folder, "flooding", "head -c 167772161 /dev/zero"));
    // 167'772'161 bytes are 160 MiB plus one.
    EXPECT_EQ(
        error_of(decode_media_with_ffmpeg(heif, none)),
        "Diese Bildvariante lässt sich nicht vollständig dekodieren. Als unverändertes PNG oder JPEG erneut "
        "versuchen.");
  }
  // Comes after all the fake programs, so it also covers those that were ended early: they must be
  // reaped as well as stopped.
  EXPECT_TRUE(no_children_left());
  const auto command = prepare_ffmpeg_command().value();
  // FFREPORT makes ffmpeg write a report file, so no entry of the prepared environment may begin
  // with it.
  for (const std::string& e : command.environment) EXPECT_NE(e.rfind("FFREPORT=", 0), 0u);
  // Pins the number of arguments; a change to the command has to be repeated here.
  EXPECT_EQ(command.arguments.size(), 12u);
}

TEST(MediaSources, NamesFingerprintsAndStoredOriginals) {
  // The extension is given in lower case and without the dot, and is empty if the name has none. A
  // name that is only a dot and letters counts as an extension, unlike in std::filesystem.
  EXPECT_EQ(media_source_from_path("/fotos/FOTO.JPG").value().extension, "jpg");
  EXPECT_EQ(media_source_from_path("/fotos/notiz").value().extension, "");
  EXPECT_EQ(media_source_from_path("/fotos/.PNG").value().extension, "png");
  // A leading blank, a character that reverses the reading direction and so disguises the name,
  // and 252 + 4 = 256 characters. The check after the loop shows that 255 still pass.
  for (const std::string& bad :
       {std::string(" blank.jpg"), std::string("a\u202Eb.jpg"), std::string(252, 'x') + ".jpg"})
    EXPECT_EQ(media_source_from_path("/f/" + bad).error().text,
              "Einen eindeutigen, kurzen Dateinamen wählen.")
        << bad;
  EXPECT_TRUE(media_source_from_path("/f/" + std::string(251, 'x') + ".jpg"));
  // One bad name refuses the whole list, even beside a good one.
  EXPECT_EQ(collect_media_sources({"/f/a.png", "/f/ b.png"}).error().text,
            "Einen eindeutigen, kurzen Dateinamen wählen.");

  const std::string folder = fresh_folder("bild-medien");
  // 2'621'440 bytes are 2.5 MiB, so the content spans two full blocks of 1 MiB and a half one.
  std::string content(2'621'440, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 % 251);
  write_file(folder + "/a.mov", content);
  write_file(folder + "/b.mov", content);
  const auto flag = grundlage::new_cancel_flag();
  const auto a = read_media_original(media_source_from_path(folder + "/a.mov").value(), flag, kVideoLimit);
  ASSERT_TRUE(a) << a.error().text;
  std::string digests;
  // The checksum is a hash over the raw hashes of the 1 MiB blocks, while the fingerprint is the
  // hash of the whole content. Three blocks of 32 bytes each give the 96 checked below.
  for (std::size_t at = 0; at < content.size(); at += 1'048'576) {
    const auto d = grundlage::hashing::sha256(std::string_view(content).substr(at, 1'048'576));
    digests.append(reinterpret_cast<const char*>(d.data()), d.size());
  }
  EXPECT_EQ(digests.size(), 96u);
  EXPECT_EQ(a->original.fingerprint, grundlage::hashing::sha256_hex(content));
  EXPECT_EQ(a->original.capture.checksum, grundlage::hashing::sha256_hex(digests));
  EXPECT_EQ(a->original.capture.id, capture_identity(a->original.fingerprint));
  EXPECT_EQ(a->original.capture.ext, "mov");
  EXPECT_EQ(a->original.capture.bytes, content.size());
  EXPECT_EQ(a->bytes.size(), content.size());
  EXPECT_EQ(flag->done.load(), content.size());
  const auto b = read_video_original(media_source_from_path(folder + "/b.mov").value(), flag, kVideoLimit);
  // b.mov has the same content under another name. The identity comes from the content, so both
  // get the same id.
  EXPECT_EQ(b.value().capture.id, a->original.capture.id);
  // The limit is one byte below the file size.
  EXPECT_EQ(
      read_media_original(media_source_from_path(folder + "/a.mov").value(), flag, 2'621'439).error().text,
      "„a.mov“ ist leer oder überschreitet die Dateigröße für diese Prüfung.");
  write_file(folder + "/leer.png", "");
  EXPECT_EQ(read_media_original(media_source_from_path(folder + "/leer.png").value(), flag, kPhotoLimit)
                .error()
                .text,
            "„leer.png“ ist leer oder überschreitet die Dateigröße für diese Prüfung.");
  // The link points to a file that was read without trouble above, so the link itself is the
  // reason for the refusal.
  std::filesystem::create_symlink(folder + "/a.mov", folder + "/link.mov");
  EXPECT_EQ(read_media_original(media_source_from_path(folder + "/link.mov").value(), flag, kVideoLimit)
                .error()
                .text,
            "Nur lokale, reguläre Belegdateien öffnen.");
  // Opening a named pipe for reading normally waits for a writer, and none comes here.
  // without_waiting turns such a wait into an empty result instead of a test that hangs.
  ASSERT_EQ(::mkfifo((folder + "/rohr.mov").c_str(), 0600), 0);
  const auto piped = ortval::test_files::without_waiting(folder + "/rohr.mov", [&] {
    return read_video_original(media_source_from_path(folder + "/rohr.mov").value(), flag, kVideoLimit);
  });
  ASSERT_TRUE(piped) << "waited on the pipe";
  EXPECT_EQ(piped->error().text, "Kein regulärer Beleg.");
  const auto stopped = grundlage::new_cancel_flag();
  stopped->cancel();
  EXPECT_EQ(read_media_original(media_source_from_path(folder + "/a.mov").value(), stopped, kVideoLimit)
                .error()
                .text,
            grundlage::kCancelledText);

  // A stored original is held to both fingerprints and its recorded length.
  std::filesystem::create_directory(folder + "/depot");
  // The depot names a file by its fingerprint plus ".bin".
  const std::string stored_path = folder + "/depot/" + a->original.fingerprint + ".bin";
  write_file(stored_path, content);
  const MediaSource stored{
      StoredOriginal{a->original.capture, folder + "/depot", a->original.fingerprint}, "a.mov", "mov"};
  // The unchanged file has to pass first, so that the refusals below can only come from the
  // changes made to it.
  ASSERT_TRUE(read_media_original(stored, flag, kVideoLimit));
  std::string changed = content;
  // Flips one bit and keeps the length, so only the content check can notice it.
  changed[5] ^= 1;
  write_file(stored_path, changed);
  EXPECT_EQ(read_media_original(stored, flag, kVideoLimit).error().text,
            "Der Inhalt stimmt nicht mit dem Projektbeleg überein.");
  write_file(stored_path, content + "x");
  EXPECT_EQ(read_media_original(stored, flag, kVideoLimit).error().text,
            "Die Beleggröße weicht vom Projekt ab.");
  // 64 hexadecimal digits, but in upper case: the form of the fingerprint is checked, and no file
  // of that name exists here.
  const MediaSource upper{StoredOriginal{a->original.capture, folder, std::string(64, 'A')}, "a.mov", "mov"};
  EXPECT_EQ(read_media_original(upper, flag, kVideoLimit).error().text, "Ungültige Kennung im Mediendepot.");
  // A depot reached through a link is refused before anything in it is opened.
  std::filesystem::create_directory_symlink(folder + "/depot", folder + "/umleitung");
  const MediaSource linked{
      StoredOriginal{a->original.capture, folder + "/umleitung", a->original.fingerprint}, "a.mov", "mov"};
  // The depot still holds the file that is one byte too long. The message names the folder and not
  // the size, so the folder is checked first.
  EXPECT_EQ(read_media_original(linked, flag, kVideoLimit).error().text,
            "Das Depot muss ein lokaler Ordner ohne Umleitung sein.");
}

// A 10 s video of the box room (views 0..9, one per second) in the given container.
std::string room_video(const std::string& folder, const std::string& ext) {
  // The names match the %02d pattern below because write_view_pgm writes two digits, such as
  // view03. Each view is read as one second and repeated to 10 frames a second, 100 frames in all.
  for (int c = 0; c < 10; ++c) ortval::testing::write_view_pgm(folder, c);
  const std::string path = folder + "/rundgang." + ext;
  run("ffmpeg -y -framerate 1 -i " + folder + "/view%02d.pgm -c:v libx264 -pix_fmt yuv420p -r 10 " + path);
  return path;
}

TEST(VideoSection, FramesAsTheCommandLineGivesThem) {
  const std::string folder = fresh_folder("bild-video");
  const auto none = grundlage::new_cancel_flag();
  for (const std::string ext : {"mp4", "mov"}) {
    const std::string path = room_video(folder, ext);
    const MediaSource source = media_source_from_path(path).value();
    const auto section = extract_video_frames(source, 2, 2, none);
    ASSERT_TRUE(section) << section.error().text;
    EXPECT_EQ(section->frames.size(), 16u);  // 8 s left at 2 frames a second
    EXPECT_FALSE(section->more);
    EXPECT_EQ(section->size, (std::array<std::uint32_t, 2>{800, 600}));
    // Runs the same section through the command line. The frames are compared byte for byte, so
    // these filters must stay in step with those of extract_video_frames. It asks for 61 frames,
    // one more than a section returns.
    const std::string plain = grundlage::testing::command_output(
        "ffmpeg -loglevel error -ss 2 -i " + path +
        " -vf "
        "\"fps=2:start_time=0,scale=w='min(iw,960)':h='min(ih,960)':force_original_aspect_ratio=decrease,"
        "setsar=1,format=rgb24\" -frames:v 61 -c:v ppm -f image2pipe -");
    const auto theirs = read_video_frame_bytes(plain);
    ASSERT_TRUE(theirs) << theirs.error().text;
    EXPECT_EQ(theirs->size(), section->frames.size());
    EXPECT_EQ(*theirs, section->frames) << ext;
    // 10 s at 10 frames a second would be 100 frames; the section stops at 60 and reports through
    // more that the video goes on.
    const auto dense = extract_video_frames(source, 0, 10, none);
    ASSERT_TRUE(dense) << dense.error().text;
    EXPECT_EQ(dense->frames.size(), 60u);
    EXPECT_TRUE(dense->more);
  }
  // Only one second of the video is left after 9 s, too little for a section at one frame a
  // second.
  EXPECT_EQ(
      extract_video_frames(media_source_from_path(folder + "/rundgang.mp4").value(), 9, 1, none).error().text,
      "Video nicht vollständig lesbar. Startzeit, lokale MOV/MP4-Datei und Decoder prüfen.");
  // A start one second past 24 hours, and the rates 3 and 0. The rates 1, 2 and 10 are accepted
  // elsewhere in this test.
  for (const auto& [start, fps] :
       std::vector<std::pair<std::uint32_t, std::uint32_t>>{{86'401, 1}, {0, 3}, {0, 0}})
    EXPECT_EQ(extract_video_frames(media_source_from_path(folder + "/rundgang.mp4").value(), start, fps, none)
                  .error()
                  .text,
              "Startzeit oder Bildrate des Ausschnitts prüfen.");
  // A video has to come from a file; bytes held in memory are refused, even with a fitting name
  // and extension.
  const MediaSource memory{InMemory{std::make_shared<const std::vector<std::uint8_t>>(4, 0)}, "a.mp4", "mp4"};
  EXPECT_EQ(extract_video_frames(memory, 0, 1, none).error().text, "Für Video eine lokale Datei wählen.");

  // Large and portrait pictures come back within 960 px; the size reports the video's own.
  run("ffmpeg -y -f lavfi -i testsrc=size=1080x1920:rate=5 -t 2 -c:v libx264 -pix_fmt yuv420p " + folder +
      "/hoch.mp4");
  const auto portrait =
      extract_video_frames(media_source_from_path(folder + "/hoch.mp4").value(), 0, 2, none);
  ASSERT_TRUE(portrait) << portrait.error().text;
  // The height sets the scale: 960 / 1920 = 0.5, which gives 540 x 960 for the frames.
  EXPECT_EQ(portrait->size, (std::array<std::uint32_t, 2>{1080, 1920}));
  EXPECT_EQ(portrait->frames[0].width, 540u);
  EXPECT_EQ(portrait->frames[0].height, 960u);

  // A decoder that hangs is ended on cancel.
  FfmpegOverride hanging(fake_ffmpeg(folder, "hanging", "sleep 100 & wait"));
  const auto flag = grundlage::new_cancel_flag();
  // The same cancel as for the hanging photo decoder, but a video answers with the general cancel
  // text. The override stays in force to the end of the test, so nothing after it may need the
  // real decoder.
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    flag->cancel();
  });
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(
      extract_video_frames(media_source_from_path(folder + "/rundgang.mp4").value(), 0, 1, flag).error().text,
      grundlage::kCancelledText);
  stopper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3));
  EXPECT_TRUE(no_children_left());
}

TEST(VideoSection, StreamReaders) {
  // One complete PPM picture: a header and 72 · 72 · 3 = 15,552 bytes of colour. 72 is the
  // smallest side accepted here, as the case with 71 shows.
  const std::string frame = "P6\n72 72\n255\n" + std::string(72 * 72 * 3, 'x');
  struct Case {
    std::string bytes;
    std::string message;  // empty: read
  };
  // An empty stream is read as no frames and is no error. "P6" without a line end counts as a
  // stray single picture, whereas "P6" with one is a finished first line that lacks its size. The
  // case ending in xyz has 3 of its 15,552 colour bytes.
  const Case cases[] = {
      {"", ""},
      {frame + frame, ""},
      {"P5\n72 72\n255\n", "Der Decoder liefert keine lesbare Bildfolge."},
      {"P6\n71 100\n255\n", "Ungültige Bildgröße im Video."},
      {"P6\n961 100\n255\n", "Ungültige Bildgröße im Video."},
      {"P6\n72 72 3\n255\n", "Ungültige Bildgröße im Video."},
      {"P6\n72 72\n65535\n", "Ungültige Bildgröße im Video."},
      {"P6\n", "Ungültige Bildgröße im Video."},
      {"P6\n72 72\n255\nxyz", "Ein Videobild ist unvollständig."},
      {"P6", "Unerwartetes Einzelbild im Videostrom."},
      {std::string(100, 'P'), "Unerwartetes Einzelbild im Videostrom."},
  };
  for (const Case& c : cases) {
    const auto r = read_video_frame_bytes(c.bytes);
    EXPECT_EQ(r ? std::string() : r.error().text, c.message) << c.bytes.substr(0, 20);
  }
  // Each frame is readable by itself; it is the number, 62, that is refused.
  std::string many;
  for (int i = 0; i < 62; ++i) many += frame;
  EXPECT_EQ(read_video_frame_bytes(many).error().text, "Der Decoder liefert keine lesbare Bildfolge.");

  // Only the first and third lines yield a size. A leading plus sign is accepted, "64xa" is not a
  // number, and the vertical tab stays part of "800x600", which makes that size unreadable. Lines
  // without a size are passed over without an error.
  const std::string log =
      "[Parsed_showinfo_1 @ 0x1] n:   0 pts:      0 pts_time:0       s:1920x1080 i:P\n"
      "[Parsed_showinfo_1 @ 0x1] config in time_base: 1/2\n"
      "[Parsed_showinfo_1 @ 0x1] n:   1 pts:      1 pts_time:0.5 s:+640x480 i:P\n"
      "[Parsed_showinfo_1 @ 0x1] n:   2 pts_time:1 s:64xa\n"
      "[Parsed_showinfo_1 @ 0x1] n:   3 pts_time:2 s:800x600\v i:P\n"  // a vertical tab splits nothing
      "frame=    2 fps=0.0\n";
  const auto sizes = read_frame_size_bytes(log);
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0], (std::array<std::uint32_t, 2>{1920, 1080}));
  EXPECT_EQ(sizes[1], (std::array<std::uint32_t, 2>{640, 480}));
}

}  // namespace
