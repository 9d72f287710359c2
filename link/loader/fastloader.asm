; The link's fast loader: a KIM-1 program that takes blocks of memory in
; binary, one byte a character, and sends memory back the same way, each
; with a CRC-16 the host compares with its own. It talks on the TTY line bit
; by bit itself (the monitor's GETCH clears bit 7), with the bit time the
; monitor measured at its reset: CNTH30:CNTL30 counts of 22 cycles and 84
; cycles more, as the monitor's own delay takes them.
;
; Assembled for ORG (64tass -D ORG=$0200). Besides its own cells it uses the
; monitor's tape checksum, input buffer, open cell and scratch cells
; $F6-$FE, which every command at the prompt changes anyway, and five bytes
; of stack below the stack pointer that G leaves (SPUSER).
;
; The dialogue, 8N2 from the host, 8N2 back; the hardware echoes what the
; host sends, so each side sends only while the other is quiet:
;   board: $A5 once started (hello)
;   host: a header of 7 bytes: op, address low, high, the length negated
;         low, high, then the CRC-16/CCITT (initial $FFFF) of those five,
;         high byte first, so that the CRC over all seven is 0. A bad one:
;         the board skips what follows until the line has been idle for
;         about 45 ms, and answers nothing.
;   op 'W': the data follow at once; each byte is stored and read back, and
;           the CRC runs on over what memory holds; then the board sends the
;           CRC, high byte first. A write cut short gets no answer.
;   op 'R': the board sends the bytes, then their CRC.
;   op 'X', or DEL as a header's first byte: back to the monitor's prompt.
;   any other op: hello again.

SAD     = $1740         ; bit 7: the TTY line in
SBD     = $1742         ; bit 0: the TTY line out
CNTL30  = $17F2         ; the monitor's bit time: counts of its delay
CNTH30  = $17F3
START   = $1C4F         ; the monitor's command loop, with its prompt

op      = $F6           ; the header, where it arrives
ptr     = $F7           ; the cell read or written
count   = $F9           ; the length negated, counted up to 0
data    = $FB           ; the character on the line, bit by bit
tmp     = $FC
crcl    = $FD
crch    = $FE

GREETING = $A5
OPWRITE = 'W'
OPREAD  = 'R'
OPEXIT  = 'X'
DEL     = $7F

        * = ORG

begin   sei
        cld
        lda CNTH30      ; slower than 300 baud: the counts do not fit
        bne leave
hello   lda #GREETING
        jsr turn
command lda #$FF
        sta crcl
        sta crch
        ldy #0
first   jsr getbyte
        bcs first       ; nothing yet: wait on
        cmp #DEL
        beq leave
header  sta op,y
        jsr crcbyte
        iny
        cpy #7
        beq headed
        jsr getbyte
        bcc header
skip    jsr getbyte     ; until the line is idle
        bcc skip
        bcs command
headed  lda crcl
        ora crch
        bne skip
        ldy #0
        lda op
        cmp #OPWRITE
        beq write
        cmp #OPREAD
        beq read
        cmp #OPEXIT
        bne hello
leave   jmp START

write   jsr getbyte
        bcs command     ; the rest did not come
        sta (ptr),y
        lda (ptr),y
        jsr crcbyte
        jsr step
        bne write
        beq answer

read    jsr tick        ; the header's last stop bits
        jsr tick
rnext   lda (ptr),y
        jsr crcbyte
        jsr putbyte
        jsr step
        bne rnext
answer  lda crch
        jsr turn
        lda crcl
        jsr putbyte
        jmp command

; The next cell; Z set after the last.
step    inc ptr
        bne step2
        inc ptr+1
step2   inc count
        bne step3
        inc count+1
step3   rts

; The CRC-16/CCITT of A (kept) on from crch:crcl. X is changed.
crcbyte pha
        eor crch
        sta tmp
        lsr a
        lsr a
        lsr a
        lsr a
        eor tmp
        sta tmp         ; x = t ^ (t >> 4)
        lsr a
        lsr a
        lsr a
        eor crcl
        sta crch        ; crcl ^ (x >> 3)
        lda tmp
        asl a
        asl a
        asl a
        asl a
        tax
        eor crch
        sta crch        ; ... ^ (x << 4)
        txa
        asl a
        eor tmp
        sta crcl        ; (x << 5) ^ x
        pla
        rts

; Receives a character into A, C clear; C set when none came for about
; 45 ms. Y is kept.
getbyte sty tmp
        ldx #0
        lda #16
        sta data
gwait   bit SAD         ; 11 cycles a look
        bpl gedge
        dex
        bne gwait
        dec data
        bne gwait
        ldy tmp
        sec
        rts
gedge   ldy #8
        jsr half        ; to a bit before the middle of data bit 0
gbit    jsr tick
        lda SAD         ; the line, read in the instruction's last cycle
        asl a
        ror data
        nop             ; a bit in all: tick and 21 cycles
        bit tmp
        dey
        bne gbit
gstop   bit SAD         ; on into the stop bits: at 2400 and slower the
        bpl gstop       ; work after a character ends within a low bit 7,
        ldy tmp         ; and the next look would take it for a start edge
        lda data
        clc
        rts

; Two bit times, for the host's last stop bit, then putbyte.
turn    jsr tick
        jsr tick
; Sends A: start bit, 8 data bits, stop bits. Y is kept.
putbyte sta data
        sty tmp
        ldy #9
        clc             ; the start bit
pbit    jsr tick
        lda SBD
        and #$FE
        adc #0
        sta SBD
        lsr data
        dey
        bne pbit
        jsr tick        ; the last data bit's time
        lda SBD
        ora #1
        sta SBD
        ldy tmp
        jsr tick
; A bit time less 21 cycles: 63 cycles and 22 a count, as the monitor
; delays 84 cycles and 22 a count.
tick    ldx CNTL30
        inx
        inx
wait22  jsr wait12
        nop
        bit tmp
        dex
        bne wait22
wait12  rts

; Half a bit time less the way from the start edge: 43 cycles and 11 a
; count.
half    ldx CNTL30
        inx
        inx
wait11  nop
        nop
        nop
        dex
        bne wait11
        rts
