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

// Rows of the data set that do not sound the chord they name, found by the theory test
// (tests/domain/chord_shape_theory_test.cpp). A whole suffix can be left out, a row moved by a
// number of semitones (positions with open strings then cannot move and are left out), or single
// positions left out, named by their converted frets and base fret ("31x21x 3").
const droppedSuffixes = {
    alt: 'a major triad with a flat fifth, no seventh: not an altered dominant',
    '7sg': 'a mixture of C7 voicings under a name no sheet writes',
};
const corrections = {
    'guitar C# 11': { drop: 'all', why: 'the shapes hold G, the sharp eleventh, instead of F#' },
    'guitar C# 9#11': { drop: ['x32003 1'], why: 'a C major seventh' },
    'guitar C# aug': { drop: ['x44422 1', '113141 4'], why: 'no augmented triad' },
    'guitar E madd9': { shift: -1, why: 'the shapes sound F minor add9' },
    'ukulele B madd9': { shift: 2, why: 'the shapes sound A minor add9' },
    'ukulele F 11': { drop: ['1220 1'], why: 'sounds G#, D and F#' },
    'ukulele * 13b5b9': { drop: 'all', why: 'four strings cannot hold the third with the five tones' },
    'guitar C 9': { drop: ['032030 1', '242124 7'], why: 'no seventh (Cadd9 over E), no third' },
    'guitar A dim': { drop: ['31x21x 3'], why: 'sounds B and D' },
    'guitar A m/G#': { drop: ['xx1222 4'], why: 'F# in the bass' },
    'guitar Ab maj7b5': { drop: ['001233 6'], why: 'sounds E and A' },
    'guitar B aug': { drop: ['x32110 12'], why: 'sounds E' },
    'guitar Bb 6': { drop: ['x4221x 10'], why: 'another chord' },
    'guitar C# 7b5': { drop: ['xx1223 12'], why: 'another chord' },
    'guitar D 7#9': { drop: ['000412 7'], why: 'open strings under a shape at the seventh fret' },
    'guitar D maj9': { drop: ['x2131x 4'], why: 'sounds D#' },
    'guitar D mmaj11': { drop: ['111331 5'], why: 'sounds F#' },
    'guitar D mmaj7': { drop: ['x42110 2'], why: 'sounds E' },
    'guitar Eb 11': { drop: ['011131 6'], why: 'an open E' },
    'guitar Eb 7b5': { drop: ['x12131 6'], why: 'sounds A#' },
    'guitar Eb m69': { drop: ['312211 9'], why: 'sounds G# and C#' },
    'guitar Eb maj7b5': { drop: ['x12231 6'], why: 'sounds A#' },
    'guitar F /A': { drop: ['311340 3'], why: 'an open E' },
    'guitar G add9': { drop: ['xx3214 1'], why: 'another chord' },
    'guitar G m11': { drop: ['xx1133 5'], why: 'another chord' },
};

function correctionFor(instrument, chord) {
    return corrections[`${instrument} ${chord.key} ${chord.suffix}`]
        ?? corrections[`${instrument} * ${chord.suffix}`];
}

// Moves a position by semitones; none when an open string would have to move.
function shifted(raw, semitones) {
    const frets = fretList(raw.frets);
    if (frets.some((f) => f === 0) || frets.some((f) => f > 0 && f + semitones < 1)) return null;
    const move = (list) => list.map((f) => (f > 0 ? f + semitones : f));
    return { ...raw, frets: move(frets), barres: raw.barres === undefined ? undefined : move([raw.barres].flat()) };
}

function correctedPositions(instrument, chord) {
    const correction = correctionFor(instrument, chord);
    if (!correction) return chord.positions;
    if (correction.drop === 'all') return [];
    if (correction.shift) return chord.positions.map((p) => shifted(p, correction.shift)).filter(Boolean);
    return chord.positions.filter((p) => {
        const [frets, , base] = position(p).split(' ');
        return !correction.drop.includes(`${frets} ${base}`);
    });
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
            if (chord.suffix in droppedSuffixes) continue;
            const positions = correctedPositions(name, chord);
            if (positions.length === 0) continue;
            lines.push([name, chord.key, chord.suffix, ...positions.map(position)].join('\t'));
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
