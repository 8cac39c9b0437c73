#!/usr/bin/env python3
"""Makes the release: the installer with Authenticode signatures, or the unsigned one.

Usage: sign_release.py --bundle DIR --product product.json --wixl PATH --actions DLL
                       --msi UNSIGNED.msi --out DIR --path-file FILE [--osslsigncode PATH]
                       [--config google-services-desktop.json]

With a certificate (TILBORN_SIGN_PFX names a PFX file, TILBORN_SIGN_PASSWORD holds its
password, TILBORN_SIGN_TIMESTAMP_URL optionally names an RFC 3161 time-stamp server), the
bundle is copied to OUT/bundle, the executable and every DLL of the copy are signed (and the
installer's custom action DLL), the installer is built from the signed copy as OUT/<name>-<version>.msi and then signed itself. The
bundle that the build lays out stays unsigned, and with it the byte-identical unsigned
installer beside it: signing adds the signing time to every file, so only the unsigned files
are reproducible. Without TILBORN_SIGN_PFX, one line says that the files are left unsigned.
Either way FILE receives the path of the release's installer. Without --config (the
Firebase configuration the installer carries), the last line says that the installer carries
the sample, whose made-up values reach no Firebase project.

The password reaches osslsigncode through a file that only this user can read, removed at once
after, never on a command line (which every process of the machine can read) or in a log.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The build reads the sources and writes nothing beside them.
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
import make_msi  # noqa: E402

SIGNED_SUFFIXES = (".exe", ".dll")


class SigningError(Exception):
    pass


def signed_files(folder):
    """The files of folder that carry a signature: its programs and DLLs, in a fixed order."""
    found = []
    for directory, folders, names in os.walk(folder):
        folders.sort()
        for name in sorted(names):
            if name.lower().endswith(SIGNED_SUFFIXES):
                found.append(os.path.join(directory, name))
    return found


class Signer:
    """Signs files in place with one certificate, through osslsigncode."""

    def __init__(self, osslsigncode, pfx, password_file, description, timestamp_url):
        self.osslsigncode = osslsigncode
        self.pfx = pfx
        self.password_file = password_file
        self.description = description
        self.timestamp_url = timestamp_url

    def sign(self, path):
        signed = path + ".signed"
        command = [self.osslsigncode, "sign", "-pkcs12", self.pfx,
                   "-readpass", self.password_file, "-h", "sha256", "-n", self.description]
        if self.timestamp_url:
            command += ["-ts", self.timestamp_url]
        command += ["-in", path, "-out", signed]
        result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, errors="replace")
        if result.returncode != 0:
            if os.path.exists(signed):
                os.remove(signed)
            raise SigningError("osslsigncode could not sign %s: %s" % (
                path, (result.stderr or result.stdout).strip().replace("\n", "; ")))
        shutil.copymode(path, signed)
        os.replace(signed, path)


def release_msi_name(product):
    return "%s-%s.msi" % (product["name"], product["version"])


def signed_release(options, product, pfx, password):
    if not os.path.isfile(pfx):
        raise SigningError("TILBORN_SIGN_PFX names %s, which is no file" % pfx)
    osslsigncode = options.osslsigncode or shutil.which("osslsigncode")
    if not osslsigncode:
        raise SigningError("signing needs osslsigncode, which is not installed")
    out = os.path.abspath(options.out)
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=out, prefix=".signing-") as scratch:
        os.chmod(scratch, 0o700)
        password_file = os.path.join(scratch, "password")
        descriptor = os.open(password_file, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        with os.fdopen(descriptor, "w", encoding="utf-8") as secret:
            secret.write(password)
        signer = Signer(osslsigncode, os.path.abspath(pfx), password_file, product["name"],
                        os.environ.get("TILBORN_SIGN_TIMESTAMP_URL", ""))
        bundle = os.path.join(scratch, "bundle")
        shutil.copytree(options.bundle, bundle)
        for path in signed_files(bundle):
            signer.sign(path)
        # The installer's custom action DLL runs with the installer's rights: signed too.
        actions = os.path.join(scratch, os.path.basename(options.actions))
        shutil.copyfile(options.actions, actions)
        signer.sign(actions)
        msi = os.path.join(scratch, release_msi_name(product))
        configuration = ["--config", options.config] if options.config else []
        result = subprocess.run([sys.executable, make_msi.__file__, "--bundle", bundle,
                                 "--product", options.product, "--wixl", options.wixl,
                                 "--actions", actions, "--out", msi] + configuration,
                                stdin=subprocess.DEVNULL)
        if result.returncode != 0:
            raise SigningError("the installer could not be built from the signed bundle")
        signer.sign(msi)
        os.remove(password_file)
        # The signed files replace the last release's whole, each folder or file in one rename.
        target_bundle = os.path.join(out, "bundle")
        if os.path.isdir(target_bundle):
            shutil.rmtree(target_bundle)
        os.replace(bundle, target_bundle)
        target_msi = os.path.join(out, release_msi_name(product))
        os.replace(msi, target_msi)
    dlls = [path for path in signed_files(target_bundle) if path.lower().endswith(".dll")]
    print("release: signed %s, its %d DLLs and the installer %s" % (
        make_msi.PROGRAM, len(dlls), target_msi))
    return target_msi


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--product", required=True)
    parser.add_argument("--wixl", default="wixl")
    parser.add_argument("--actions", required=True, help="the installer's custom action DLL")
    parser.add_argument("--msi", required=True, help="the unsigned installer of the bundle")
    parser.add_argument("--out", required=True)
    parser.add_argument("--path-file", required=True)
    parser.add_argument("--osslsigncode")
    parser.add_argument("--config", help="the Firebase configuration that the installer carries")
    options = parser.parse_args()
    pfx = os.environ.get("TILBORN_SIGN_PFX", "")
    try:
        product = make_msi.read_product(options.product)
        if not pfx:
            release = os.path.abspath(options.msi)
            print("release: no signing certificate (TILBORN_SIGN_PFX is not set): %s, its DLLs "
                  "and the installer are left unsigned" % make_msi.PROGRAM)
        elif "TILBORN_SIGN_PASSWORD" not in os.environ:
            raise SigningError("TILBORN_SIGN_PFX is set but TILBORN_SIGN_PASSWORD is not")
        else:
            release = signed_release(options, product, pfx, os.environ["TILBORN_SIGN_PASSWORD"])
    except (OSError, ValueError, make_msi.ProductError, SigningError) as error:
        print("release: %s" % error, file=sys.stderr)
        return 1
    if not options.config:
        print("release: the installer carries the sample %s, whose made-up values reach no "
              "Firebase project; name your project's file with make package "
              "FIREBASE_CONFIG=<file>, or put it at packaging/%s" % (
                  make_msi.CONFIGURATION, make_msi.CONFIGURATION))
    with open(options.path_file, "w", encoding="utf-8") as path_file:
        path_file.write(release + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
