#!/usr/bin/env python3
"""Regenerates the committed models (`make assets`), or checks they are current.

    tools/assets/build.py                 build every model into assets/, write assets/manifest.json
    tools/assets/build.py --check         build into a temporary folder and compare byte for byte
                                          with the committed files (exit 77: no Blender, skipped)
    tools/assets/build.py --sheet         also render docs/characters.png (needs xvfb-run)

The manifest records a hash of the generating scripts and of every file, so a check without
Blender (tools/assets/check_assets.py) still tells when the scripts changed after the export.
"""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
# the scripts whose output lands in assets/ (the checks and the contact sheet are not among them)
NOT_GENERATING = {'build.py', 'check_assets.py', 'glb.py', 'contact_sheet.py'}


def generating_scripts():
    return sorted(f for f in os.listdir(HERE) if f.endswith('.py') and f not in NOT_GENERATING)


def scripts_hash():
    h = hashlib.sha256()
    for f in generating_scripts():
        h.update(f.encode() + b'\0')
        with open(os.path.join(HERE, f), 'rb') as fh:
            h.update(fh.read())
        h.update(b'\0')
    return h.hexdigest()


def file_hash(path):
    with open(path, 'rb') as f:
        return hashlib.sha256(f.read()).hexdigest()


def blender():
    return shutil.which('blender')


def blender_env():
    # Blender runs Debian's own Python: keep a version manager's (pyenv) Python out of its way
    env = {k: v for k, v in os.environ.items() if not k.startswith(('PYENV', 'PYTHON', 'VIRTUAL_ENV'))}
    env['PATH'] = os.pathsep.join(p for p in os.environ.get('PATH', '').split(os.pathsep) if '.pyenv' not in p)
    env['OMP_NUM_THREADS'] = '2'
    return env


def run_blender(script, *args):
    cmd = [blender(), '-b', '--factory-startup', '-noaudio', '-P', os.path.join(HERE, script), '--'] + list(args)
    env = blender_env()
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
    if r.returncode != 0 or 'Traceback' in r.stdout:
        sys.stderr.write(r.stdout)
        raise SystemExit('%s failed' % script)
    return r.stdout


def build_into(out_root):
    run_blender('build_characters.py', os.path.join(out_root, 'characters'))
    if os.path.exists(os.path.join(HERE, 'build_props.py')):
        run_blender('build_props.py', os.path.join(out_root, 'props'))


def listing(root):
    out = []
    for sub in ('characters', 'props'):
        d = os.path.join(root, sub)
        if os.path.isdir(d):
            out += [sub + '/' + f for f in sorted(os.listdir(d)) if f.endswith('.glb')]
    return out


def blender_version():
    r = subprocess.run([blender(), '--version'], stdout=subprocess.PIPE, text=True)
    return r.stdout.splitlines()[0].strip()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--check', action='store_true')
    ap.add_argument('--sheet', action='store_true')
    a = ap.parse_args()
    assets = os.path.join(ROOT, 'assets')
    if not blender():
        print('SKIPPED: blender is not installed (make assets installs it); the committed models were not rebuilt')
        return 77 if a.check else 1
    if a.check:
        tmp = tempfile.mkdtemp(prefix='assets-check-')
        try:
            build_into(tmp)
            stale = []
            built, committed = listing(tmp), listing(assets)
            for f in sorted(set(built) | set(committed)):
                p, q = os.path.join(tmp, f), os.path.join(assets, f)
                if not os.path.exists(q):
                    stale.append(f + ': built by the scripts but not committed')
                elif not os.path.exists(p):
                    stale.append(f + ': committed but no script builds it')
                elif open(p, 'rb').read() != open(q, 'rb').read():
                    stale.append(f + ': differs from what the scripts build now')
            if stale:
                print('stale models (run make assets and commit assets/):')
                for s in stale:
                    print('  ' + s)
                return 1
            print('%d models match the scripts byte for byte' % len(built))
            return 0
        finally:
            shutil.rmtree(tmp, ignore_errors=True)
    build_into(assets)
    manifest = {
        'scripts_sha256': scripts_hash(),
        'scripts': generating_scripts(),
        'blender': blender_version(),
        'files': {f: file_hash(os.path.join(assets, f)) for f in listing(assets)},
    }
    with open(os.path.join(assets, 'manifest.json'), 'w') as fh:
        json.dump(manifest, fh, indent=1, sort_keys=True)
        fh.write('\n')
    for f in listing(assets):
        print('%-32s %7d bytes' % (f, os.path.getsize(os.path.join(assets, f))))
    if a.sheet:
        for out, extra, size in (('characters.png', [], ('150', '190')), ('props.png', ['props'], ('200', '200'))):
            subprocess.run(['xvfb-run', '-a', blender(), '-b', '--factory-startup', '-noaudio', '-P',
                            os.path.join(HERE, 'contact_sheet.py'), '--', assets, os.path.join(ROOT, 'docs', out)] + extra,
                           check=True, stdout=subprocess.DEVNULL,
                           env=dict(blender_env(), TILE_W=size[0], TILE_H=size[1]))
            print('docs/' + out)
    return 0


if __name__ == '__main__':
    sys.exit(main())
