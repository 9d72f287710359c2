; Sums 1 to 100, multiplies by shift and add, copies through a pointer
; and returns from a subroutine; ends in a loop on itself.
sum     = $10           ; 16 bits
product = $12           ; 16 bits
factor  = $14
pointer = $20
mcand   = $16           ; 16 bits

        * = $0400
        ldx #$FF
        txs
        lda #0
        sta sum
        sta sum+1
        ldx #100
add     txa
        clc
        adc sum
        sta sum
        bcc nocarry
        inc sum+1
nocarry dex
        bne add
        ; 23 * 45
        lda #23
        sta mcand
        lda #0
        sta mcand+1
        sta product
        sta product+1
        lda #45
        sta factor
mul     lsr factor
        bcc noadd
        clc
        lda product
        adc mcand
        sta product
        lda product+1
        adc mcand+1
        sta product+1
noadd   asl mcand
        rol mcand+1
        lda factor
        bne mul
        jsr copy
done    jmp done
copy    lda #<$0300
        sta pointer
        lda #>$0300
        sta pointer+1
        ldy #15
loop    lda table,y
        sta (pointer),y
        dey
        bpl loop
        rts
table   .byte 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 121, 98, 219, 61
