#!/usr/bin/env node
// Converts the guitar and ukulele fingerings of the chords-db package into the compact text file
// the application reads from its resources (src/domain/data/chord-shapes.txt).
//
// Run it by hand when the data set is updated, never at build time:
//   cd "$(mktemp -d)" && npm pack @tombatossals/chords-db && tar xzf tombatossals-chords-db-*.tgz
//   node tools/convert-chord-shapes.mjs <that folder>/package src/domain/data/chord-shapes.txt
//
// Output, one chord per line after the header comments:
//   <instrument> TAB <root> TAB <suffix> TAB <position> [TAB <position>...]
// instrument is "guitar" or "ukulele"; root is the data set's key name (C, C#, Db...); suffix its
// suffix name (major, minor, m7, /E, m/G...). A position is four fields separated by spaces:
//   frets   one character per string, lowest string first: x muted, 0 open, 1-9 and a-o the
//           fret counted from the base fret (1 = the base fret itself)
//   fingers one character per string: 0 none, 1-4 the finger, - none given
//   base    the fret the diagram starts at, 1 for the nut
//   barres  the relative frets held by a barre, as characters like the frets; - for none

import fs from 'node:fs';
import path from 'node:path';

const [packageDir, outFile] = process.argv.slice(2);
if (!packageDir || !outFile) {
    console.error('usage: convert-chord-shapes.mjs <chords-db package folder> <output file>');
    process.exit(2);
}

// The data files are small ES modules holding one object literal each ("export default {...}").
function readModuleObject(file) {
    const source = fs.readFileSync(file, 'utf8');
    const body = source.replace(/^\s*export\s+default\s+/m, 'return ').replace(/;\s*$/, '');
    return new Function(body)();
}

// Frets are written as strings of hexadecimal digits ("x32010") or as arrays of numbers.
function fretList(value) {
    if (Array.isArray(value)) return value;
    return [...value].map((c) => (c.toLowerCase() === 'x' ? -1 : parseInt(c, 16)));
}

function fretChar(fret) {
    if (fret < 0) return 'x';
    if (fret > 35) throw new Error(`fret ${fret} out of range`);
    return fret.toString(36);
}

// The same base-fret rule as the data set's own generator: a shape that reaches beyond the
// fourth fret is drawn from its lowest fretted note.
function position(raw) {
    const frets = fretList(raw.frets);
    const highest = Math.max(...frets);
    const fretted = frets.filter((f) => f > 0);
    const base = highest > 4 && fretted.length > 0 ? Math.min(...fretted) : 1;
    const relative = frets.map((f) => (f > 0 ? f - base + 1 : f));
    const fingers = raw.fingers ? fretList(raw.fingers) : null;
    const barreList = raw.barres === undefined ? [] : Array.isArray(raw.barres) ? raw.barres : [raw.barres];
    const barres = barreList.map((b) => b - base + 1).filter((b) => b >= 1);
    return [
        relative.map(fretChar).join(''),
        fingers ? fingers.map((f) => (f < 0 ? '0' : String(f))).join('') : '-',
        String(base),
        barres.length ? barres.map(fretChar).join('') : '-',
    ].join(' ');
}

function convertInstrument(name) {
    const chordsDir = path.join(packageDir, 'src', 'db', name, 'chords');
    const lines = [];
    for (const keyDir of fs.readdirSync(chordsDir).sort()) {
        const dir = path.join(chordsDir, keyDir);
        if (!fs.statSync(dir).isDirectory()) continue;
        for (const file of fs.readdirSync(dir).sort()) {
            if (file === 'index.js' || !file.endsWith('.js')) continue;
            const chord = readModuleObject(path.join(dir, file));
            if (!chord.positions || chord.positions.length === 0) continue;
            lines.push([name, chord.key, chord.suffix, ...chord.positions.map(position)].join('\t'));
        }
    }
    return lines;
}

const pkg = JSON.parse(fs.readFileSync(path.join(packageDir, 'package.json'), 'utf8'));
const out = [
    `# Chord fingerings converted from ${pkg.name} ${pkg.version} (${pkg.license}) by tools/convert-chord-shapes.mjs.`,
    '# Copyright (c) 2016 David Rubert. Format: see the converter.',
    ...convertInstrument('guitar'),
    ...convertInstrument('ukulele'),
];
fs.writeFileSync(outFile, out.join('\n') + '\n');
console.log(`wrote ${out.length - 2} chords to ${outFile}`);
