"""tools/check-assets passes the committed assets and catches each kind of
fault it is there for, on a copy of them spoiled one way at a time."""

import importlib.machinery
import importlib.util
import io
import os
import shutil
import struct
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
loader = importlib.machinery.SourceFileLoader("check_assets", os.path.join(TOP, "tools", "check-assets"))
spec = importlib.util.spec_from_loader("check_assets", loader)
check_assets = importlib.util.module_from_spec(spec)
loader.exec_module(check_assets)


class CheckAssetsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        for part in ("resources/art", "resources/KMFDIB", "resources/KMFCUR", "resources/AVI", "sounds"):
            shutil.copytree(os.path.join(TOP, part), os.path.join(self.dir, part))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_check(self):
        out = io.StringIO()
        with redirect_stdout(out):
            status = check_assets.main([self.dir])
        return status, out.getvalue()

    def patch(self, rel, offset, fmt, *values):
        path = os.path.join(self.dir, rel)
        data = bytearray(open(path, "rb").read())
        struct.pack_into(fmt, data, offset, *values)
        open(path, "wb").write(data)

    def assert_fails(self, fragment):
        status, text = self.run_check()
        self.assertEqual(status, 1, text)
        self.assertIn(fragment, text)

    def test_committed_assets_pass(self):
        status, text = self.run_check()
        self.assertEqual(status, 0, text)

    def test_a_24_bit_bitmap_is_refused(self):
        self.patch("resources/KMFDIB/qvbutton_bmp.bmp", 28, "<H", 24)
        self.assert_fails("only 8-bit")

    def test_a_compressed_bitmap_is_refused(self):
        self.patch("resources/KMFDIB/qvbutton_bmp.bmp", 30, "<I", 1)
        self.assert_fails("only uncompressed")

    def test_a_bitmap_of_the_wrong_size_is_refused(self):
        self.patch("resources/KMFDIB/qvslhb_bmp.bmp", 18, "<i", 39)
        self.assert_fails("qvslhb_bmp.bmp: 39 x 14")

    def test_a_keyed_picture_whose_corner_is_not_the_key_is_refused(self):
        path = "resources/KMFDIB/grains_bmp.bmp"
        offset = struct.unpack("<I", open(os.path.join(self.dir, path), "rb").read()[10:14])[0]
        self.patch(path, offset, "<B", 1)
        self.assert_fails("bottom-left pixel (the key)")

    def test_a_colour_outside_the_palette_is_refused(self):
        self.patch("resources/KMFDIB/qvbutton_bmp.bmp", 54, "<BBB", 1, 2, 3)
        self.assert_fails("not a fixed colour of the palette")

    def test_a_cursor_of_the_wrong_size_is_refused(self):
        self.patch("resources/KMFCUR/plus_cur.cur", 6, "<BB", 16, 16)
        self.assert_fails("16 x 16")

    def test_a_stereo_wave_is_refused(self):
        self.patch("sounds/drip.wav", 22, "<H", 2)
        self.assert_fails("2 channels")

    def test_a_wave_at_another_rate_is_refused(self):
        self.patch("sounds/drip.wav", 24, "<I", 44100)
        self.assert_fails("44100 Hz")

    def test_a_loop_that_ends_loud_clicks(self):
        path = os.path.join(self.dir, "sounds/boil.wav")
        size = os.path.getsize(path)
        self.patch("sounds/boil.wav", size - 2, "<h", 12000)
        self.assert_fails("a click")

    def test_a_missing_sound_is_reported(self):
        os.remove(os.path.join(self.dir, "sounds/fizz.wav"))
        self.assert_fails("sounds/fizz.wav: missing")


if __name__ == "__main__":
    unittest.main()
