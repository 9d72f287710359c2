; The link's fast loader: a KIM-1 program that takes blocks of memory in
; binary, one byte a character, and sends memory back the same way, each
; checked by a CRC-16 the host compares with its own. It talks on the TTY
; line bit by bit itself (the monitor's GETCH clears bit 7), with a bit
; time of 82 cycles and 22 a count, the count at bitcount set by the host
; for the line's speed before it sends the loader: 300 baud and faster.
;
; Assembled for ORG (64tass -D ORG=$0100): it fits the stack page below
; $01F0 and sets the stack to the page's top, where it uses six bytes, so a
; program's own stack pointer cannot reach it. Besides its own cells it
; uses the monitor's tape checksum, input buffer, open cell and scratch
; cells $F6-$FE, which every command at the prompt changes anyway.
;
; The dialogue, 8N1 or 8N2 both ways; the hardware echoes what the host sends, so
; each side sends only while the other is quiet:
;   board: once started it listens after the line has been idle about 22 ms.
;   It takes the host's characters back to back in 8N1 as well.
;   host: a header of 6 bytes: op, the length negated (1 to 256 bytes),
;         the address high, low, and the CRC of those four, high byte
;         first. A bad one: the board skips what follows until the line has
;         been idle for about 22 ms, and answers nothing.
;   The CRC is CRC-16/CCITT (x^16 + x^12 + x^5 + 1, from $FFFF, bits from
;   the top), each block's from $FFFF again.
;   op with bit 7 set: a write. The data follow at once; each byte is
;           stored and read back, and the CRC runs on over what memory
;           holds; then the board sends it, high byte first. A write cut
;           short gets no answer.
;   op with bit 7 clear: a read. The board sends the bytes, then their CRC.
;   DEL as a header's first byte: out through the jump at leave, to the
;   monitor's prompt unless the host set it elsewhere. DEL's bit 7 is
;   still on the line then: where the jump goes, the line is to be read
;   only once it is high again.

SAD     = $1740         ; bit 7: the TTY line in
SBD     = $1742         ; bit 0: the TTY line out
START   = $1C4F         ; the monitor's command loop, with its prompt

crc     = $F6           ; low, high
header  = $F8           ; the header, stored backwards from its op at $FD
ptr     = $FA           ; the cell read or written
count   = $FC           ; the length negated, counted up to 0
op      = $FD
data    = $FE           ; the character on the line, bit by bit; crc16's

DEL     = $7F

        * = ORG

begin   sei
        cld
        ldx #$FF
        txs
skip    jsr getbyte     ; until the line is idle
        bcc skip
command ldy #5
        dex             ; getbyte and putbyte leave X at 0
        stx crc
        stx crc+1
gethead jsr getbyte
        bcs command     ; idle as long as a skip waits: start again
        sta header,y
        jsr crc16
        lda op
        cmp #DEL        ; as the first byte: back to the prompt
        beq leave
        dey
        bpl gethead
        lda crc         ; over the header and its CRC: 0
        ora crc+1
        bne skip
        sty crc         ; Y is $FF: the block's CRC from $FFFF, and Y
        sty crc+1       ; 0 from here on, as putbyte leaves it
        iny
        bit op          ; a read: the host's last character passes
        bmi take        ; before the board sends
        jsr pause
block   bit op
        bpl send
take    jsr getbyte     ; a write's first byte, straight from the header,
        bcs command     ; whose last leaves little time; the rest did not come
        sta (ptr),y
send    lda (ptr),y     ; what memory holds, and for a read what is sent:
        bit op          ; the stack's top changes under the loader's calls
        bmi check
        pha
        jsr putbyte
        pla
check   jsr crc16
        inc ptr
        bne step
        inc ptr+1
step    inc count
        bne block
        jsr pause       ; the same before the answer to a write
        lda crc+1
        jsr putbyte
        lda crc
        jsr putbyte
        beq command
leave   jmp START

; The CRC on over A, a byte at a time without a table; Y is kept.
crc16   eor crc+1
        sta crc+1
        lsr a
        lsr a
        lsr a
        lsr a
        tax
        asl a
        eor crc
        sta crc
        txa
        eor crc+1
        sta crc+1
        asl a
        asl a
        asl a
        tax
        asl a
        asl a
        eor crc+1
        sta data
        txa
        rol a
        eor crc
        sta crc+1
        lda data
        sta crc
        rts

; Receives a character into A, C clear, from the middle of its last data
; bit on, so that the next may follow after one stop bit; C set when none
; came for about 22 ms. Y is kept; X is left at 0.
getbyte lda #1
        sta data
ghigh   bit SAD         ; the stop bit of the one before: a low bit 7 is
        bpl ghigh       ; no start edge
gwait   bit SAD         ; 11 cycles a look
        bpl gedge
        dex
        bne gwait
        asl data        ; 8 times 256 looks
        bne gwait
        rts
gedge   jsr half        ; to before the middle of data bit 0
        lda #$7F        ; a mark, 0, that leaves after 8 bits
        sta data
gbit    jsr tick
        lda SAD         ; the line, read in the instruction's last cycle
        asl a
        ror data
        jsr wait12      ; a bit in all: tick and 26 cycles
        bcs gbit
        lda data
        rts

; Sends A at once, start bit, 8 data bits, a stop bit: characters back to
; back. Leaves X and Y at 0 and Z set.
putbyte sta data
        ldy #10
        clc             ; the start bit
pbit    jsr tick
        lda SBD
        and #$FE
        adc #0
        sta SBD
        sec             ; then the stop bit
        ror data
        dey             ; a bit in all: tick and 24 cycles
        bne pbit
        rts

; Three bit times, less a little: with the work before it, from the
; middle of the host's last data bit to the end of its longest frame (a
; parity bit and two stop bits), so that the board's start bit does not
; meet it on the line (the echo is the AND of both).
pause   jsr tick
        jsr tick
; A bit time less 26 cycles: 56 cycles and 22 a count. Half of it: 28
; cycles and 11 a count.
tick    jsr half
half    ldx #0          ; the count, set by the host
bitcount = * - 1
        nop             ; the 4 cycles of the bit's fixed part
        inx
wait11  nop
        nop
        nop
        dex
        bne wait11
wait12  rts
