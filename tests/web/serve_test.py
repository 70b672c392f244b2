"""The site server as a contributor starts it (`packaging/web/build.sh serve PORT`):
a port that is not a number, out of range or taken stops it with one clear
line and status 2, not a stack trace; a free port serves the site.

    python3 -B -m tests.web.serve_test
"""
import socket
import subprocess
import tempfile
import unittest
import urllib.request
from pathlib import Path

SERVE = Path(__file__).resolve().parents[2] / "packaging" / "web" / "serve.mjs"


def serve(folder, *arguments, timeout=10):
    return subprocess.run(["node", str(SERVE), folder, *arguments],
                          capture_output=True, text=True, timeout=timeout)


class ServeTest(unittest.TestCase):
    def setUp(self):
        self.site = tempfile.TemporaryDirectory()
        Path(self.site.name, "index.html").write_text("the site\n")

    def tearDown(self):
        self.site.cleanup()

    def assert_refused(self, result, message):
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertEqual(result.stderr, "serve.mjs: %s\n" % message)
        self.assertEqual(result.stdout, "")

    def test_a_port_that_is_not_one_is_refused_in_a_line(self):
        for port in ["abc", "80a", "-1", "65536", "1.5", ""]:
            with self.subTest(port=port):
                self.assert_refused(serve(self.site.name, port),
                                    '"%s" is not a port: give a number from 0 to 65535' % port)

    def test_a_taken_port_is_refused_in_a_line(self):
        with socket.socket() as holder:
            holder.bind(("127.0.0.1", 0))
            holder.listen()
            port = holder.getsockname()[1]
            self.assert_refused(serve(self.site.name, str(port)),
                                "port %d is taken: give another one" % port)

    def test_a_free_port_serves_the_site(self):
        server = subprocess.Popen(["node", str(SERVE), self.site.name, "0"],
                                  stdout=subprocess.PIPE, text=True)
        try:
            line = server.stdout.readline()
            self.assertRegex(line, r"^The game is served at http://127\.0\.0\.1:\d+/ \(Ctrl\+C stops it\)$")
            address = line.split()[5]
            with urllib.request.urlopen(address) as response:
                self.assertEqual(response.read(), b"the site\n")
        finally:
            server.terminate()
            server.wait(timeout=10)


if __name__ == "__main__":
    unittest.main()
