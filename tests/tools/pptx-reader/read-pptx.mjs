// Prints what an independent reader of PowerPoint files finds in one, as
// JSON: the slide size, and each slide's text shapes (place and text, one
// line per paragraph), pictures (place) and notes.
import { readFileSync } from 'node:fs';
import { parse } from 'pptxtojson/dist/index.js';

// The text of the reader's HTML: a line per paragraph, entities read.
function text(html) {
  return (html || '')
    .replace(/<\/p>/g, '\n')
    .replace(/<[^>]*>/g, '')
    .replace(/&nbsp;/g, ' ')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&#39;|&apos;/g, "'")
    .replace(/&#(\d+);/g, (_, code) => String.fromCodePoint(Number(code)))
    .replace(/&#x([0-9a-f]+);/gi, (_, code) => String.fromCodePoint(parseInt(code, 16)))
    .replace(/&amp;/g, '&')
    .replace(/\n$/, '');
}

const bytes = readFileSync(process.argv[2]);
const show = await parse(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
const place = (e) => ({ left: e.left, top: e.top, width: e.width, height: e.height });
console.log(JSON.stringify({
  size: show.size,
  slides: show.slides.map((slide) => ({
    texts: slide.elements.filter((e) => e.type === 'text' || e.type === 'shape')
      .map((e) => ({ ...place(e), text: text(e.content) })),
    pictures: slide.elements.filter((e) => e.type === 'image').map(place),
    notes: text(slide.note),
  })),
}));
